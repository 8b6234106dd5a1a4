#pragma once

#include "platform/config/DeploymentSettings.h"

#include <ostream>
#include <span>
#include <string_view>

namespace lumetta::ctl {

// Exit codes shared by every command.
enum ExitCode : int {
    exitSuccess = 0,
    exitAbsent = 1, // the key (or item) asked for is not there
    exitUsage = 2, // bad arguments
    exitFailure = 3, // the operation could not be done (storage, network, a failed fetch or call)
};

struct CommandContext {
    const DeploymentSettings& settings; // honours LUMETTA_HOME and the other overrides
    std::ostream& out;
    std::ostream& err;
    bool outputIsTerminal = false; // values printed to a terminal get a trailing newline
};

// A command group: `lumetta-ctl <name> <arguments...>`. `run` receives the arguments after the
// name and returns an ExitCode; it writes each failure as one line through fail().
struct Command {
    std::string_view name;
    std::string_view usage; // one or more lines, each a full "lumetta-ctl <name> ..." form
    int (*run)(std::span<const std::string_view> arguments, const CommandContext& context);
};

// Writes "lumetta-ctl: <message>" as one line to the context's error stream; returns `code`.
int fail(const CommandContext& context, int code, std::string_view message);

// The command groups; each is defined in its own file and listed once in main.cpp's registry.
const Command& defaultsCommand();
const Command& keychainCommand();
const Command& reachabilityCommand();
const Command& remoteConfigCommand();
const Command& apiCommand();

} // namespace lumetta::ctl
