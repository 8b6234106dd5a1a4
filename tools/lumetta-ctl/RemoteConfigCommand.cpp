// lumetta-ctl remote-config fetch [--force]: one fetch through the programs' remote-configuration
// manager, then the record the shared suite holds, as JSON. --force ignores the minimum interval
// between fetches (for operators, e.g. after the backend moved to another port).
#include "platform/json/Json.h"
#include "platform/runtime/Console.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "tools/lumetta-ctl/Command.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumetta::ctl {
namespace {

// Longer than the client's own request time-out, so a hung service ends as the client's failure.
constexpr std::chrono::seconds fetchWait { 45 };

// Filled on the client's thread, read by the command's.
struct FetchState {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<bool> succeeded;
    std::vector<std::string> consoleLines;
};

int fetch(const CommandContext& context, bool force)
{
    auto state = std::make_shared<FetchState>();
    // The manager's console lines become part of this command's own messages.
    const lumetta::Console::ScopedSink sink([state](const std::string& line) {
        std::lock_guard lock(state->mutex);
        state->consoleLines.push_back(line);
        state->changed.notify_all();
    });
    const auto finish = [state](bool succeeded) {
        std::lock_guard lock(state->mutex);
        if (!state->succeeded)
            state->succeeded = succeeded;
        state->changed.notify_all();
    };
    if (force)
        RemoteConfigManager::shared().setMinimumFetchInterval(Seconds { 0 });
    RemoteConfigManager::shared().fetchRemoteConfig([finish] { finish(true); }, [finish] { finish(false); });

    std::unique_lock lock(state->mutex);
    const bool answered
        = state->changed.wait_for(lock, fetchWait, [&] { return state->succeeded.has_value(); });
    const bool succeeded = answered && *state->succeeded;
    // The manager writes its failure line before calling `failure`, so it is already here.
    std::string consoleText;
    for (const auto& line : state->consoleLines)
        consoleText += (consoleText.empty() ? "" : " ") + line;
    lock.unlock();

    // The stored record is printed in every case: after a failure it is what the programs will use.
    const auto record = UserDefaultsUtility::userDefaultsManager().value(remoteConfigDataSetting);
    context.out << (record ? dumpJson(record->encode()) : std::string("null")) << '\n' << std::flush;
    if (!answered)
        return fail(context, exitFailure,
            "remote configuration fetch did not answer within " + std::to_string(fetchWait.count()) + " s");
    if (!succeeded)
        return fail(context, exitFailure,
            "remote configuration fetch failed" + (consoleText.empty() ? "" : ": " + consoleText));
    if (!consoleText.empty())
        fail(context, exitSuccess, consoleText);
    return exitSuccess;
}

int run(std::span<const std::string_view> arguments, const CommandContext& context)
{
    const bool force = arguments.size() == 2 && arguments[1] == "--force";
    if (arguments.empty() || arguments[0] != "fetch" || (arguments.size() == 2 && !force)
        || arguments.size() > 2)
        return fail(context, exitUsage, "usage: lumetta-ctl remote-config fetch [--force]");
    return fetch(context, force);
}

} // namespace

const Command& remoteConfigCommand()
{
    static const Command command { "remote-config", "  lumetta-ctl remote-config fetch [--force]\n", run };
    return command;
}

} // namespace lumetta::ctl
