// lumetta-ctl defaults: the shared suite and each program's standard suite, value by value, as
// they are stored (data bytes, or native values with their kind).
#include "platform/config/DeviceHome.h"
#include "platform/json/Json.h"
#include "platform/storage/KeyValueSuite.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "tools/lumetta-ctl/Command.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumetta::ctl {
namespace {

struct Subcommand {
    std::string_view name;
    std::size_t arguments; // positional arguments after the options
};

constexpr Subcommand subcommands[] = {
    { "read", 1 },
    { "write", 2 },
    { "write-bool", 2 },
    { "delete", 1 },
    { "list", 0 },
};

struct Invocation {
    std::string_view subcommand;
    std::string suite = "shared";
    std::vector<std::string_view> positional;
};

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::expected<Invocation, std::string> parse(std::span<const std::string_view> arguments)
{
    if (arguments.empty())
        return std::unexpected("defaults needs a subcommand: read, write, write-bool, delete or list");
    Invocation invocation { arguments[0] };
    const Subcommand* subcommand = nullptr;
    for (const auto& s : subcommands) {
        if (s.name == arguments[0])
            subcommand = &s;
    }
    if (!subcommand)
        return std::unexpected("unknown defaults subcommand " + quoted(arguments[0]));

    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const auto argument = arguments[i];
        if (optionsEnded || !argument.starts_with("--")) {
            invocation.positional.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--suite") {
            if (++i == arguments.size())
                return std::unexpected("--suite needs a value: shared or a bundle identifier");
            invocation.suite = arguments[i];
        } else if (argument.starts_with("--suite=")) {
            invocation.suite = argument.substr(8);
        } else {
            return std::unexpected("unknown option " + quoted(argument));
        }
    }
    if (invocation.suite.empty())
        return std::unexpected("--suite needs a value: shared or a bundle identifier");
    if (invocation.positional.size() != subcommand->arguments)
        return std::unexpected("defaults " + std::string(subcommand->name) + " takes "
            + std::to_string(subcommand->arguments) + " argument(s), got "
            + std::to_string(invocation.positional.size()));
    return invocation;
}

std::filesystem::path suitePath(const Invocation& invocation, const DeploymentSettings& settings)
{
    const DeviceHome home(settings.deviceHome);
    if (invocation.suite == "shared")
        return home.sharedSuite(settings.appGroup);
    return home.standardSuite(invocation.suite);
}

std::string suiteName(const Invocation& invocation)
{
    return invocation.suite == "shared" ? "the shared suite" : "suite " + invocation.suite;
}

std::string formatNumber(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc {} ? std::string(buffer, end) : std::to_string(value);
}

void printValue(const CommandContext& context, std::string_view text)
{
    context.out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (context.outputIsTerminal)
        context.out << '\n';
    context.out.flush();
}

int read(const CommandContext& context, const Invocation& invocation, KeyValueSuite& suite)
{
    const auto key = invocation.positional[0];
    auto value = suite.value(key);
    if (!value)
        return fail(context, exitFailure, value.error().description);
    if (!*value)
        return fail(context, exitAbsent, "no value for " + quoted(key) + " in " + suiteName(invocation));
    const StoredValue& stored = **value;
    switch (stored.kind()) {
    case StoredValue::Kind::data:
        printValue(context, *stored.dataBytes());
        break;
    case StoredValue::Kind::boolean:
        printValue(context, *stored.boolValue() ? "bool:true" : "bool:false");
        break;
    case StoredValue::Kind::number:
        printValue(context, "number:" + formatNumber(*stored.numberValue()));
        break;
    case StoredValue::Kind::string:
        printValue(context, "string:" + std::string(*stored.stringValue()));
        break;
    }
    return exitSuccess;
}

int write(const CommandContext& context, const Invocation& invocation, KeyValueSuite& suite)
{
    const auto key = invocation.positional[0];
    const auto text = invocation.positional[1];
    if (auto json = parseJson(text); !json)
        return fail(context, exitUsage,
            "the value for " + quoted(key) + " is not valid JSON: " + json.error().description);
    // The text itself, byte for byte, is what the programs will decode.
    if (auto written = suite.setData(key, text); !written)
        return fail(context, exitFailure, written.error().description);
    return exitSuccess;
}

// The programs read a key of the shared settings, or any key that already holds data, only as
// JSON data: a native value stored there would read as unset.
StorageResult<bool> holdsJsonData(
    const Invocation& invocation, const KeyValueSuite& suite, std::string_view key)
{
    const auto declared = UserDefaultsUtility::sharedKeys();
    if (invocation.suite == "shared"
        && (std::ranges::find(declared, key) != declared.end() || key == remoteConfigDataSetting.key))
        return true;
    auto value = suite.value(key);
    if (!value)
        return std::unexpected(value.error());
    return *value && (*value)->kind() == StoredValue::Kind::data;
}

int writeBool(const CommandContext& context, const Invocation& invocation, KeyValueSuite& suite)
{
    const auto key = invocation.positional[0];
    const auto text = invocation.positional[1];
    if (text != "true" && text != "false")
        return fail(context, exitUsage, "write-bool takes true or false, not " + quoted(text));
    auto jsonData = holdsJsonData(invocation, suite, key);
    if (!jsonData)
        return fail(context, exitFailure, jsonData.error().description);
    if (*jsonData) {
        const std::string suiteOption = invocation.suite == "shared" ? "" : " --suite " + invocation.suite;
        return fail(context, exitUsage,
            quoted(key) + " in " + suiteName(invocation)
                + " is read as JSON data, so a native bool there would read as unset; write it as JSON: "
                  "lumetta-ctl defaults write"
                + suiteOption + " " + std::string(key) + " " + std::string(text));
    }
    if (auto written = suite.setBool(key, text == "true"); !written)
        return fail(context, exitFailure, written.error().description);
    return exitSuccess;
}

int remove(const CommandContext& context, const Invocation& invocation, KeyValueSuite& suite)
{
    const auto key = invocation.positional[0];
    auto removed = suite.remove(key);
    if (!removed)
        return fail(context, exitFailure, removed.error().description);
    if (!*removed)
        return fail(context, exitAbsent, "no value for " + quoted(key) + " in " + suiteName(invocation));
    return exitSuccess;
}

int list(const CommandContext& context, KeyValueSuite& suite)
{
    auto keys = suite.keys();
    if (!keys)
        return fail(context, exitFailure, keys.error().description);
    for (const auto& key : *keys)
        context.out << key << '\n';
    context.out.flush();
    return exitSuccess;
}

int run(std::span<const std::string_view> arguments, const CommandContext& context)
{
    auto invocation = parse(arguments);
    if (!invocation)
        return fail(context, exitUsage, invocation.error());
    const auto path = suitePath(*invocation, context.settings);
    const bool writes = invocation->subcommand == "write" || invocation->subcommand == "write-bool";

    // Looking at a suite that was never made leaves it unmade.
    if (!writes && !std::filesystem::exists(path)) {
        if (invocation->subcommand == "list")
            return exitSuccess;
        return fail(context, exitAbsent,
            "no value for " + quoted(invocation->positional[0]) + " in " + suiteName(*invocation));
    }
    KeyValueSuite suite(path);
    if (invocation->subcommand == "read")
        return read(context, *invocation, suite);
    if (invocation->subcommand == "write")
        return write(context, *invocation, suite);
    if (invocation->subcommand == "write-bool")
        return writeBool(context, *invocation, suite);
    if (invocation->subcommand == "delete")
        return remove(context, *invocation, suite);
    return list(context, suite);
}

} // namespace

const Command& defaultsCommand()
{
    static const Command command {
        "defaults",
        "  lumetta-ctl defaults read [--suite shared|BUNDLE_ID] KEY\n"
        "  lumetta-ctl defaults write [--suite shared|BUNDLE_ID] KEY JSON_TEXT\n"
        "  lumetta-ctl defaults write-bool [--suite shared|BUNDLE_ID] KEY true|false\n"
        "  lumetta-ctl defaults delete [--suite shared|BUNDLE_ID] KEY\n"
        "  lumetta-ctl defaults list [--suite shared|BUNDLE_ID]\n",
        run,
    };
    return command;
}

} // namespace lumetta::ctl
