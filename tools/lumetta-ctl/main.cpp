// lumetta-ctl: inspect and change what the programs keep on the device, in the spirit of the
// `defaults` tool. Every command group is one file; to add one, define its Command in its own
// file, declare it in Command.h and list it below.
#include "tools/lumetta-ctl/Command.h"

#include <array>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace lumetta::ctl {

int fail(const CommandContext& context, int code, std::string_view message)
{
    std::string line = "lumetta-ctl: ";
    for (char c : message)
        line += (c == '\n' || c == '\r') ? ' ' : c;
    context.err << line << '\n' << std::flush;
    return code;
}

namespace {

const std::array registry { &defaultsCommand, &keychainCommand, &reachabilityCommand, &remoteConfigCommand,
    &apiCommand };

void printUsage(std::ostream& stream)
{
    stream << "usage:\n";
    for (auto* command : registry)
        stream << command().usage;
    stream << "  lumetta-ctl help\n";
}

} // namespace
} // namespace lumetta::ctl

int main(int argc, char** argv)
{
    using namespace lumetta::ctl;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        printUsage(std::cerr);
        return exitUsage;
    }
    if (arguments[0] == "help" || arguments[0] == "--help" || arguments[0] == "-h") {
        printUsage(std::cout);
        return exitSuccess;
    }
    const CommandContext context { lumetta::DeploymentSettings::current(), std::cout, std::cerr,
        ::isatty(STDOUT_FILENO) == 1 };
    for (auto* command : registry) {
        if (command().name == arguments[0])
            return command().run(std::span(arguments).subspan(1), context);
    }
    return fail(
        context, exitUsage, "unknown command \"" + std::string(arguments[0]) + "\" (try lumetta-ctl help)");
}
