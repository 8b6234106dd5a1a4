/*
 * Answers each JSON command of the headless device with exactly one JSON object through the reply
 * callback. run forwards any command that carries "app" (except launch) to toLumetta, which relays
 * it to Lumetta's automation socket. Any other command is looked up in a fixed table of member
 * handlers, then checked against quit, then handed to the AutomationCommands built over the
 * device's roots, screen and fields. Handlers check their members first and answer an error
 * without touching the device when one is missing or has the wrong type. openUrl, launch and push
 * answer later, from their completion callbacks.
 */
#include "device/automation/DeviceCommands.h"

#include "device/keyboard/KeyTyper.h"
#include "device/keyboard/KeyboardHost.h"
#include "device/system/DeviceRecords.h"
#include "device/system/DeviceState.h"
#include "device/system/LumettaProcess.h"
#include "platform/automation/AutomationClient.h"
#include "platform/automation/CommandLine.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace lumetta::device {
namespace {

// Sets "ok" to true on the given members, replacing any "ok" already there; with no argument the
// answer is just {"ok":true}.
nlohmann::json success(nlohmann::json members = nlohmann::json::object())
{
    members["ok"] = true;
    return members;
}

// A member that is present but not a JSON string (a number, null, an object) counts as missing,
// just like an absent one.
std::optional<std::string> stringMember(const nlohmann::json& command, const char* name)
{
    const auto found = command.find(name);
    if (found == command.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// Only integral JSON numbers count, so 3.5 or "3" give nullopt and the caller reports the member
// as missing.
std::optional<long long> integerMember(const nlohmann::json& command, const char* name)
{
    const auto found = command.find(name);
    if (found == command.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<long long>();
}

// For example, missing("type", "text", "a string") gives: type needs "text" (a string).
std::string missing(const char* command, const char* member, const char* kind)
{
    return std::string(command) + " needs \"" + member + "\" (" + kind + ")";
}

using automation::fieldText;

} // namespace

// Turns lumettaActive into "lumetta" or "system" and dark into "dark" or "light"; the other fields
// pass through unchanged.
nlohmann::json systemJson(const SystemSnapshot& snapshot)
{
    return { { "keyboardAdded", snapshot.keyboardAdded }, { "fullAccess", snapshot.fullAccess },
        { "activeKeyboard", snapshot.lumettaActive ? "lumetta" : "system" },
        { "airplane", snapshot.airplane }, { "appearance", snapshot.dark ? "dark" : "light" },
        { "badge", snapshot.badge } };
}

// The Surface lambdas capture the device by reference and ask it on every call, so screen commands
// always see the current roots, screen and fields.
DeviceCommands::DeviceCommands(DeviceControls& device, std::function<void()> quit)
    : device_(device)
    , quit_(std::move(quit))
    , screen_(automation::Surface {
          .roots = [&device] { return device.screenRoots(); },
          .screen = [&device] { return device.screen(); },
          .fields = [&device](std::string_view name) { return device.field(name); },
      })
{
}

void DeviceCommands::run(const nlohmann::json& command, HeadlessSession::Reply reply)
{
    // An absent "cmd" gives an empty name, which falls through every check below and is answered
    // as unknown command "".
    const std::string cmd = command.value("cmd", "");
    // launch is excluded so {"cmd":"launch","app":"Lumetta"} reaches the device's own launch
    // handler and is not forwarded to a process that has not started yet.
    if (command.contains("app") && cmd != "launch") {
        toLumetta(command, reply);
        return;
    }
    using Handler = void (DeviceCommands::*)(const nlohmann::json&, const HeadlessSession::Reply&);
    // Built once on first use; the names are searched in order and the first match runs.
    static const std::pair<std::string_view, Handler> handlers[] = {
        { "system", &DeviceCommands::system },
        { "focus", &DeviceCommands::focus },
        { "type", &DeviceCommands::type },
        { "select", &DeviceCommands::select },
        { "openUrl", &DeviceCommands::openUrl },
        { "launch", &DeviceCommands::launch },
        { "push", &DeviceCommands::push },
        { "records", &DeviceCommands::records },
    };
    for (const auto& [name, handler] : handlers) {
        if (cmd == name) {
            (this->*handler)(command, reply);
            return;
        }
    }
    // The reply goes out first, and quit is deferred through a zero-delay timer so shutdown starts
    // only after this answer is written.
    if (cmd == "quit") {
        reply(success());
        // After the answer has gone out.
        QTimer::singleShot(0, [quit = quit_] { quit(); });
        return;
    }
    if (automation::AutomationCommands::handles(cmd)) {
        screen_.run(command, reply);
        return;
    }
    reply(automation::errorAnswer("unknown command \"" + cmd + "\""));
}

void DeviceCommands::system(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    // The update is applied before the state is read, so the answer shows the new values; a failed
    // apply skips the read and answers with the apply's error.
    if (command.contains("set")) {
        if (auto applied = device_.state().apply(command["set"]); !applied) {
            reply(automation::errorAnswer(applied.error()));
            return;
        }
    }
    reply(success({ { "system", systemJson(device_.state().read()) } }));
}

void DeviceCommands::focus(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    const auto name = stringMember(command, "field");
    if (!name) {
        reply(automation::errorAnswer(
            missing("focus", "field", "\"notes\", \"notesLine\" or \"notesPasscode\"")));
        return;
    }
    QWidget* field = device_.field(*name);
    if (field == nullptr) {
        reply(automation::errorAnswer(
            "no field \"" + *name + "\" (the notes app has \"notes\", \"notesLine\" and \"notesPasscode\")"));
        return;
    }
    // The notes app comes to the front before focusing, because the fields live in it; if the
    // keyboard still does not show, the command fails.
    device_.showNotes();
    device_.keyboard().focus(field);
    if (!device_.keyboard().isShown()) {
        reply(automation::errorAnswer("the keyboard did not come up over \"" + *name + "\""));
        return;
    }
    // Reports which keyboard came up, read from the device state after focusing.
    reply(success({ { "keyboard", device_.state().read().lumettaActive ? "lumetta" : "system" } }));
}

void DeviceCommands::type(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    const auto text = stringMember(command, "text");
    if (!text) {
        reply(automation::errorAnswer(missing("type", "text", "a string")));
        return;
    }
    // type needs a keyboard already on screen, so focus must run first.
    if (!device_.keyboard().isShown()) {
        reply(automation::errorAnswer("no keyboard on screen: focus a field first"));
        return;
    }
    KeyTyper typer(device_.keyboard());
    if (auto typed = typer.type(QString::fromStdString(*text)); !typed) {
        reply(automation::errorAnswer(typed.error()));
        return;
    }
    // The answer is the whole text of the field the keyboard is attached to, not only the typed
    // part.
    QWidget* field = device_.keyboard().field();
    reply(success({ { "text", fieldText(field).toStdString() } }));
}

void DeviceCommands::select(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    const auto name = stringMember(command, "field");
    const auto start = integerMember(command, "start");
    const auto length = integerMember(command, "length");
    if (!name || !start || !length) {
        reply(automation::errorAnswer(
            R"(select needs "field", "start" and "length" (a field name and two integers))"));
        return;
    }
    QWidget* field = device_.field(*name);
    if (field == nullptr) {
        reply(automation::errorAnswer("no field \"" + *name + "\""));
        return;
    }
    // Bounds are checked against the text length; for "hello" (5 characters), start 3 and length 2
    // pass (3+2 ≤ 5), but start 3 and length 3 fail. After the check both values are between 0 and
    // the size, so the narrowing casts below keep them intact.
    const long long size = fieldText(field).size();
    if (*start < 0 || *length < 0 || *start + *length > size) {
        reply(automation::errorAnswer("selection " + std::to_string(*start) + "+" + std::to_string(*length)
            + " is outside the text of \"" + *name + "\" (" + std::to_string(size) + " characters)"));
        return;
    }
    const int from = static_cast<int>(*start);
    const int count = static_cast<int>(*length);
    // A QLineEdit selects directly; text edits move a cursor, with the anchor at from and the
    // position at from+count. Other widget types get no selection, but the answer still reports
    // the substring.
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setSelection(from, count);
    } else {
        auto select = [&](auto* edit) {
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(from);
            cursor.setPosition(from + count, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
        };
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            select(plain);
        else if (auto* rich = qobject_cast<QTextEdit*>(field))
            select(rich);
    }
    // The answer is read back from the field's text, not from the widget's selection.
    reply(success({ { "selected", fieldText(field).mid(from, count).toStdString() } }));
}

void DeviceCommands::openUrl(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    const auto url = stringMember(command, "url");
    if (!url) {
        reply(automation::errorAnswer(missing("openUrl", "url", "a string")));
        return;
    }
    // reply is copied into the completion callback so it can answer after run has returned.
    device_.openUrl(QString::fromStdString(*url), [reply](bool opened, const std::string& error) {
        reply(opened ? success({ { "opened", true } }) : automation::errorAnswer(error));
    });
}

void DeviceCommands::launch(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    const auto app = stringMember(command, "app");
    // Only the exact name "Lumetta" is accepted.
    if (!app || *app != "Lumetta") {
        reply(
            automation::errorAnswer(R"(launch needs "app": "Lumetta" (the one application the device has))"));
        return;
    }
    auto& lumetta = device_.lumetta();
    // lastError is read when the launch completes, so it describes this attempt's failure.
    lumetta.launch([reply, &lumetta](bool ok) {
        reply(ok ? success() : automation::errorAnswer("Lumetta did not start: " + lumetta.lastError()));
    });
}

void DeviceCommands::push(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    const auto payload = command.find("payload");
    // The payload must be a JSON object; it is passed to Lumetta as it is.
    if (payload == command.end() || !payload->is_object()) {
        reply(automation::errorAnswer(missing("push", "payload", "an object")));
        return;
    }
    auto& lumetta = device_.lumetta();
    lumetta.push(*payload, [reply, &lumetta](bool ok) {
        reply(ok ? success()
                 : automation::errorAnswer("the notification did not reach Lumetta: " + lumetta.lastError()));
    });
}

void DeviceCommands::records(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    const auto kind = stringMember(command, "kind");
    if (!kind) {
        reply(automation::errorAnswer(missing("records", "kind", "\"haptics\", \"reviews\" or \"prompts\"")));
        return;
    }
    auto found = device_.records().records(*kind);
    // On failure the records lookup's own error text becomes the answer.
    reply(found ? success({ { "records", std::move(*found) } }) : automation::errorAnswer(found.error()));
}

void DeviceCommands::toLumetta(const nlohmann::json& command, const HeadlessSession::Reply& reply)
{
    const auto app = stringMember(command, "app");
    const std::string cmd = command.value("cmd", "");
    // Checks run in order: the app name, then whether Lumetta answers the command at all, then
    // whether it is running. That way an unknown command is reported even while Lumetta is
    // stopped.
    if (!app || *app != "Lumetta") {
        reply(automation::errorAnswer(R"(unknown "app" (the device runs "Lumetta"))"));
        return;
    }
    if (!automation::AutomationCommands::handles(cmd)) {
        // "type" presses the keys of the keyboard on screen, which is the device's, not Lumetta's.
        const std::string hint = cmd == "type" ? R"( (it takes "keys" into its focused field))" : "";
        reply(automation::errorAnswer("Lumetta does not answer \"" + cmd + "\"" + hint));
        return;
    }
    if (!device_.lumetta().running()) {
        reply(automation::errorAnswer(R"(Lumetta is not running: {"cmd":"launch","app":"Lumetta"} first)"));
        return;
    }
    // "app" is removed so Lumetta receives a plain screen command.
    nlohmann::json forwarded = command;
    forwarded.erase("app");
    // Long enough for the application's own waiting.
    int timeoutMs = 30000;
    if (cmd == "waitFor")
        timeoutMs += static_cast<int>(
            std::clamp(integerMember(command, "timeoutMs").value_or(5000), 0LL, 600000LL));
    else if (cmd == "wait")
        timeoutMs += static_cast<int>(std::clamp(integerMember(command, "ms").value_or(0), 0LL, 600000LL));
    // Lumetta's answer, or the client's own error object, is passed on unchanged.
    automation::AutomationClient::send(device_.lumetta().automationSocketName(), forwarded, timeoutMs,
        [reply](nlohmann::json answer) { reply(std::move(answer)); });
}

} // namespace lumetta::device
