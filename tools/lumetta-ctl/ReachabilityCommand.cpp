// lumetta-ctl reachability: the network path as the programs see it (the device's airplane
// switch included).
#include "platform/config/DeviceHome.h"
#include "shared/reachability/NetworkManager.h"
#include "tools/lumetta-ctl/Command.h"

namespace lumetta::ctl {
namespace {

int run(std::span<const std::string_view> arguments, const CommandContext& context)
{
    if (!arguments.empty())
        return fail(context, exitUsage, "reachability takes no arguments");
    NetworkManager manager(DeviceHome(context.settings.deviceHome).systemState());
    // The first path is computed before start() returns.
    manager.start();
    context.out << toString(manager.monitor.currentPath().status) << '\n' << std::flush;
    return exitSuccess;
}

} // namespace

const Command& reachabilityCommand()
{
    static const Command command { "reachability", "  lumetta-ctl reachability\n", run };
    return command;
}

} // namespace lumetta::ctl
