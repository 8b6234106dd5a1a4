// lumetta-ctl api: the three backend operations, sent as the programs send them (stored endpoint
// table, stored language, keychain user identifier), printing the decoded envelope as JSON.
#include "platform/runtime/BlockingMainQueue.h"
#include "platform/runtime/Console.h"
#include "shared/services/KeyboardApiService.h"
#include "shared/services/MainApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/settings/UserDefaultsUtility.h"
#include "tools/lumetta-ctl/Command.h"

#include <chrono>
#include <optional>
#include <string>

namespace lumetta::ctl {
namespace {

// Longer than the request library's 10-second session time-out.
constexpr std::chrono::seconds answerWait { 30 };

// Runs one service call on a main queue of this command's own and prints its outcome.
template <class T, class Start> int call(const CommandContext& context, Start start)
{
    // The command's main loop: it blocks until the HTTP worker hands the answer over (or a
    // delayed step of the request library falls due).
    BlockingMainQueue queue;
    const MainQueue::Installation installation(queue);
    // The library's own console lines would mix with the JSON on standard output.
    const lumetta::Console::Capture libraryConsole;

    const UserDefaultsUtility settings(context.settings, context.settings.appBundleId);
    const KeychainManager keychain(context.settings.keychainService, context.settings.keychainGroup);
    Pallo pallo(HttpSessionConfiguration { .caFile = context.settings.caFile });

    std::optional<ServiceResult<T>> outcome;
    start(ServiceEnvironment { settings, keychain, pallo },
        [&outcome](ServiceResult<T> result) { outcome = std::move(result); });
    if (!queue.runUntil([&] { return outcome.has_value(); }, answerWait))
        return fail(context, exitFailure, "no answer within " + std::to_string(answerWait.count()) + " s");
    if (!*outcome)
        return fail(context, exitFailure, outcome->error().description());
    context.out << dumpJson((*outcome)->encode()) << '\n' << std::flush;
    return exitSuccess;
}

int run(std::span<const std::string_view> arguments, const CommandContext& context)
{
    if (arguments.empty())
        return fail(context, exitUsage, "api needs an operation: categories, suggestions or create-user");
    const auto operation = arguments[0];
    const auto rest = arguments.subspan(1);
    if (operation == "categories") {
        if (!rest.empty())
            return fail(context, exitUsage, "api categories takes no arguments");
        return call<std::vector<CategoryItemResponseModel>>(
            context, [](ServiceEnvironment environment, auto done) {
                KeyboardApiService::getCategories(std::move(done), environment);
            });
    }
    if (operation == "suggestions") {
        if (rest.size() != 2)
            return fail(context, exitUsage, "api suggestions takes two arguments (FEATURE TEXT)");
        return call<std::vector<SuggestionItemResponseModel>>(context,
            [feature = std::string(rest[0]), text = std::string(rest[1])](
                ServiceEnvironment environment, auto done) {
                KeyboardApiService::getSuggestions(feature, text, std::move(done), environment);
            });
    }
    if (operation == "create-user") {
        if (rest.size() != 1)
            return fail(context, exitUsage, "api create-user takes one argument (USER_ID)");
        return call<std::string>(
            context, [userId = std::string(rest[0])](ServiceEnvironment environment, auto done) {
                MainApiService::createUser(userId, std::move(done), environment);
            });
    }
    return fail(context, exitUsage, "unknown api operation \"" + std::string(operation) + "\"");
}

} // namespace

const Command& apiCommand()
{
    static const Command command {
        "api",
        "  lumetta-ctl api categories\n"
        "  lumetta-ctl api suggestions FEATURE TEXT\n"
        "  lumetta-ctl api create-user USER_ID\n",
        run,
    };
    return command;
}

} // namespace lumetta::ctl
