// lumetta-ctl keychain: the shared keychain group's generic passwords, by account. A value is
// written only to standard output, and only by `read`.
#include "platform/config/DeviceHome.h"
#include "platform/secrets/SecretStoreFactory.h"
#include "tools/lumetta-ctl/Command.h"

#include <string>

namespace lumetta::ctl {
namespace {

// The account `read` falls back to when none is given. The usage text in keychainCommand spells
// out the same name, so changing one means changing the other.
constexpr std::string_view defaultAccount = "Zyl-ID";

// An item is addressed by the deployment's keychain service and group plus the account. Two
// accounts under one deployment are therefore separate items, and saving one leaves the others
// alone.
SecretItemKey itemKey(const DeploymentSettings& settings, std::string_view account)
{
    return { settings.keychainService, std::string(account), settings.keychainGroup };
}

int read(std::string_view account, const CommandContext& context)
{
    const auto store = makeSecretStore(DeviceHome(context.settings.deviceHome));
    // The result has two layers. A failed outer result is a store error and exits with
    // exitFailure, naming the store through describe(). An empty inner optional means there is no
    // item for the account and exits with exitAbsent.
    const auto value = store->read(itemKey(context.settings, account));
    if (!value)
        return fail(context, exitFailure,
            "cannot read the keychain (" + store->describe() + "): " + value.error().description);
    if (!*value)
        return fail(context, exitAbsent, "no keychain item for account \"" + std::string(account) + "\"");
    // The value goes out without a line break unless standard output is a terminal, so a pipe or a
    // file receives exactly the stored bytes.
    context.out << **value;
    if (context.outputIsTerminal)
        context.out << '\n';
    context.out << std::flush;
    return exitSuccess;
}

int save(std::string_view account, std::string_view value, const CommandContext& context)
{
    const auto store = makeSecretStore(DeviceHome(context.settings.deviceHome));
    if (auto saved = store->save(itemKey(context.settings, account), value); !saved)
        return fail(context, exitFailure,
            "cannot save to the keychain (" + store->describe() + "): " + saved.error().description);
    return exitSuccess;
}

int run(std::span<const std::string_view> arguments, const CommandContext& context)
{
    if (arguments.empty())
        return fail(context, exitUsage, "keychain needs a subcommand: read or save");
    const auto subcommand = arguments[0];
    const auto rest = arguments.subspan(1);
    if (subcommand == "read") {
        if (rest.size() > 1)
            return fail(context, exitUsage, "keychain read takes at most one argument (ACCOUNT)");
        // For `keychain read` with no account, rest is empty and the account becomes "Zyl-ID". An
        // explicitly empty account, as in `keychain read ""`, is still refused below.
        const auto account = rest.empty() ? defaultAccount : rest[0];
        if (account.empty())
            return fail(context, exitUsage, "the account must not be empty");
        return read(account, context);
    }
    if (subcommand == "save") {
        // Only the account is checked for emptiness; an empty VALUE is passed on to the store.
        if (rest.size() != 2)
            return fail(context, exitUsage, "keychain save takes two arguments (ACCOUNT VALUE)");
        if (rest[0].empty())
            return fail(context, exitUsage, "the account must not be empty");
        return save(rest[0], rest[1], context);
    }
    return fail(context, exitUsage, "unknown keychain subcommand \"" + std::string(subcommand) + "\"");
}

} // namespace

const Command& keychainCommand()
{
    static const Command command {
        "keychain",
        "  lumetta-ctl keychain read [ACCOUNT]        (default account \"Zyl-ID\")\n"
        "  lumetta-ctl keychain save ACCOUNT VALUE\n",
        run,
    };
    return command;
}

} // namespace lumetta::ctl
