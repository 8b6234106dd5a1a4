/*
 * Answers the automation commands against a Surface that is asked afresh for its roots, screen and
 * fields at each command. run() checks that the value is a command object and dispatches on its
 * "cmd" string. Each handler validates its own members with stringMember or millisecondsMember,
 * answers with an error as soon as one fails, and otherwise acts. Controls are found by accessible
 * name through findVisibleNode, typed text goes to the focused widget as synthesized key events,
 * and screenshots grab a widget into a PNG. Delayed work (tap's press outcome, waitFor's polling,
 * wait's timer) holds self_ weakly, so a step that fires after destruction drops its answer
 * uncalled.
 */
#include "platform/automation/AutomationCommands.h"

#include "platform/automation/CommandLine.h"
#include "platform/runtime/MainQueue.h"

#include <QAccessible>
#include <QApplication>
#include <QImageWriter>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <array>
#include <climits>
#include <expected>

namespace lumetta::automation {

namespace {

using nlohmann::json;

// The names handles() reports. run() dispatches through its own if-chain, so a name added here
// also needs a branch there; otherwise it is answered as an unknown command.
constexpr std::array commandNames { "tap", "waitFor", "wait", "tree", "text", "keys", "screenshot" };
constexpr int defaultWaitForTimeoutMs = 5000;
// How long tap lets pressNode wait for the control to react. Its count is also the number in the
// noResponse message, for example "did not respond to the press within 2000 ms".
constexpr auto pressBound = std::chrono::milliseconds(2000);

json okAnswer()
{
    return { { "ok", true } };
}

// A missing key gives `missing "key"` and a present non-string gives `"key" must be a string`.
// Handlers call it only after run() has checked isCommand, so `command` is an object here.
std::expected<QString, std::string> stringMember(const json& command, const char* key)
{
    const auto found = command.find(key);
    if (found == command.end())
        return std::unexpected("missing " + inQuotes(key));
    if (!found->is_string())
        return std::unexpected(inQuotes(key) + " must be a string");
    return QString::fromStdString(found->get<std::string>());
}

// Accepts only a JSON integer from 0 to INT_MAX. nlohmann stores non-negative literals as unsigned
// and negative ones as signed, so both forms are checked. {"ms":-1} fails the signed range check,
// {"ms":3000000000} exceeds INT_MAX, and 5.0 or "5" is neither kind; each of these gets the same
// message. The fallback applies only when the key is absent, not when its value is null.
std::expected<int, std::string> millisecondsMember(
    const json& command, const char* key, std::optional<int> fallback = std::nullopt)
{
    const auto found = command.find(key);
    if (found == command.end()) {
        if (fallback)
            return *fallback;
        return std::unexpected("missing " + inQuotes(key));
    }
    const std::string problem
        = inQuotes(key) + " must be a whole number of milliseconds from 0 to " + std::to_string(INT_MAX);
    if (found->is_number_unsigned() && found->get<std::uint64_t>() <= INT_MAX)
        return static_cast<int>(found->get<std::uint64_t>());
    if (found->is_number_integer() && found->get<std::int64_t>() >= 0
        && found->get<std::int64_t>() <= INT_MAX)
        return static_cast<int>(found->get<std::int64_t>());
    return std::unexpected(problem);
}

// True when `widget` is one of the roots or lies anywhere inside one.
bool contains(const Roots& roots, QWidget* widget)
{
    for (QWidget* root : roots) {
        if (root == widget || root->isAncestorOf(widget))
            return true;
    }
    return false;
}

// The application's focus widget when it is under the roots, else the focus child of the topmost
// root that has one (an offscreen window may hold focus without being active).
QWidget* focusedWidget(const Roots& roots)
{
    // QApplication::focusWidget is used only when it belongs to one of these roots, so focus in an
    // unrelated window is not picked.
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && contains(roots, focus))
        return focus;
    for (QWidget* root : roots) {
        // Roots are topmost first, so the first visible focus child found belongs to the topmost
        // window that has one.
        if (QWidget* focus = root->focusWidget(); focus != nullptr && focus->isVisible())
            return focus;
    }
    return nullptr;
}

// The widget must have input methods enabled and be enabled itself. It is then asked
// synchronously, through an input-method query event, whether it accepts input and whether it is
// read-only. A field accepts text only when it reports enabled and not read-only.
bool acceptsText(QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_InputMethodEnabled) || !widget->isEnabled())
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImReadOnly);
    QCoreApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool() && !query.value(Qt::ImReadOnly).toBool();
}

// One character (a code point, a surrogate pair kept whole) as the key a keyboard would send.
void sendKey(const QPointer<QWidget>& target, const QString& character)
{
    // Anything other than newline, tab or printable ASCII keeps Key_unknown but still carries its
    // character as the event text. For example, "é" is sent as Key_unknown with text "é".
    int key = Qt::Key_unknown;
    QString text = character;
    // A newline goes out as Return carrying "\r", the text a keyboard's Return key produces.
    if (character == QLatin1String("\n")) {
        key = Qt::Key_Return;
        text = QStringLiteral("\r");
    } else if (character == QLatin1String("\t")) {
        key = Qt::Key_Tab;
    } else if (character.size() == 1 && character.at(0).unicode() >= 0x20
        && character.at(0).unicode() < 0x7f) {
        // For example, 'a' becomes 'A' (0x41), which is Qt::Key_A.
        key = character.at(0).toUpper().unicode(); // Qt's key codes are the upper-case ASCII ones
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target.data(), &press);
    if (target.isNull()) // the key closed what held the field
        return;
    // The release is sent only when the target survived the press, which the QPointer check above
    // decides.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target.data(), &release);
}

} // namespace

// Returns the text of a QLineEdit, QPlainTextEdit or QTextEdit; null and other widget classes give
// an empty string.
QString fieldText(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(field))
        return rich->toPlainText();
    return {};
}

// Delegates with visibleTopLevelWidgets as the roots provider, so each command sees the windows
// visible at that moment.
AutomationCommands::AutomationCommands()
    : AutomationCommands(&visibleTopLevelWidgets)
{
}

AutomationCommands::AutomationCommands(RootsProvider roots)
    : AutomationCommands(Surface { std::move(roots) })
{
}

// self_ is the only owner of the pointer to this. When the destructor releases it, every weak copy
// held by a pending step expires.
AutomationCommands::AutomationCommands(Surface surface)
    : surface_(std::move(surface))
    , self_(std::make_shared<AutomationCommands*>(this))
{
}

AutomationCommands::~AutomationCommands() = default;

bool AutomationCommands::handles(std::string_view cmd)
{
    for (std::string_view name : commandNames) {
        if (name == cmd)
            return true;
    }
    return false;
}

// The isCommand check comes first, so each handler can assume an object with a "cmd" string. That
// is also why get_ref below finds a string.
void AutomationCommands::run(const json& command, Answer answer)
{
    if (!isCommand(command))
        return answer(errorAnswer(notACommand));
    const std::string& name = command["cmd"].get_ref<const std::string&>();
    if (name == "tap")
        return tap(command, std::move(answer));
    if (name == "waitFor")
        return waitFor(command, std::move(answer));
    if (name == "wait")
        return wait(command, std::move(answer));
    // tree is answered at once, before run() returns.
    if (name == "tree")
        return answer({ { "ok", true }, { "tree", accessibilityTree(surface_.roots()) } });
    if (name == "text")
        return text(command, std::move(answer));
    if (name == "keys")
        return keys(command, std::move(answer));
    if (name == "screenshot")
        return screenshot(command, std::move(answer));
    // Reached by any string "cmd" that is not one of the seven names.
    answer(errorAnswer("unknown command " + inQuotes(name)));
}

void AutomationCommands::tap(const json& command, Answer answer)
{
    auto name = stringMember(command, "name");
    if (!name)
        return answer(errorAnswer(name.error()));
    // The node is looked up when the command arrives; only the press outcome comes later.
    QAccessibleInterface* node = findVisibleNode(surface_.roots(), *name);
    if (node == nullptr)
        return answer(errorAnswer("no visible control named " + inQuotes(*name)));
    std::weak_ptr<AutomationCommands*> alive = self_;
    pressNode(
        node,
        [alive, name = *name, answer = std::move(answer)](PressOutcome outcome) mutable {
            // The command object is gone, so the answer is dropped uncalled.
            if (alive.expired())
                return;
            switch (outcome) {
            case PressOutcome::pressed:
                return answer(okAnswer());
            case PressOutcome::noPressAction:
                return answer(errorAnswer(inQuotes(name) + " cannot be pressed"));
            case PressOutcome::disabled:
                return answer(errorAnswer(inQuotes(name) + " is disabled"));
            case PressOutcome::noResponse:
                return answer(errorAnswer(inQuotes(name) + " did not respond to the press within "
                    + std::to_string(pressBound.count()) + " ms"));
            }
        },
        pressBound);
}

void AutomationCommands::waitFor(const json& command, Answer answer)
{
    auto name = stringMember(command, "name");
    if (!name)
        return answer(errorAnswer(name.error()));
    // A missing timeoutMs means 5000; a present but invalid one is an error, not the default.
    auto timeout = millisecondsMember(command, "timeoutMs", defaultWaitForTimeoutMs);
    if (!timeout)
        return answer(errorAnswer(timeout.error()));
    // The first poll runs at once, so an already visible control is answered before waitFor
    // returns.
    poll(*name, 0, *timeout, std::move(answer));
}

// Looks once, then reschedules itself after min(pollIntervalMs, time left). With timeoutMs 120 it
// looks at 0, 50, 100 and 120 ms, then times out. With timeoutMs 0 it looks once and times out at
// once. The time waited is the sum of scheduled steps, not a measured clock.
void AutomationCommands::poll(QString name, int waitedMs, int timeoutMs, Answer answer)
{
    if (findVisibleNode(surface_.roots(), name) != nullptr)
        return answer(okAnswer());
    if (waitedMs >= timeoutMs) {
        return answer(errorAnswer(
            "timed out after " + std::to_string(timeoutMs) + " ms waiting for " + inQuotes(name)));
    }
    const int step = std::min(pollIntervalMs, timeoutMs - waitedMs);
    std::weak_ptr<AutomationCommands*> alive = self_;
    // Dividing by 1000.0 keeps fractions of a second, so a 50 ms step becomes 0.05 s rather than
    // 0.
    MainQueue::main().asyncAfter(Seconds(step / 1000.0),
        [alive, name = std::move(name), waited = waitedMs + step, timeoutMs,
            answer = std::move(answer)]() mutable {
            // lock() keeps the owner alive for the whole call, and a gone object ends the chain
            // with the answer unsent.
            if (auto self = alive.lock())
                (*self)->poll(std::move(name), waited, timeoutMs, std::move(answer));
        });
}

void AutomationCommands::wait(const json& command, Answer answer)
{
    // ms has no default: a missing "ms" is an error.
    auto ms = millisecondsMember(command, "ms");
    if (!ms)
        return answer(errorAnswer(ms.error()));
    std::weak_ptr<AutomationCommands*> alive = self_;
    // The answer always comes from the main queue after the delay, and only if the object still
    // exists then.
    MainQueue::main().asyncAfter(Seconds(*ms / 1000.0), [alive, answer = std::move(answer)]() mutable {
        if (!alive.expired())
            answer(okAnswer());
    });
}

void AutomationCommands::text(const json& command, Answer answer)
{
    // Both selectors together are refused before any lookup is made.
    if (command.contains("name") && command.contains("field"))
        return answer(errorAnswer("give \"name\" or \"field\", not both"));
    if (command.contains("field")) {
        auto name = stringMember(command, "field");
        if (!name)
            return answer(errorAnswer(name.error()));
        // Surface::fields is optional; when it is unset, every field name answers "no field".
        QWidget* field = surface_.fields ? surface_.fields(name->toStdString()) : nullptr;
        if (field == nullptr)
            return answer(errorAnswer("no field " + inQuotes(*name)));
        // A host field that is not one of fieldText's three classes answers with empty text.
        return answer({ { "ok", true }, { "text", fieldText(field).toStdString() } });
    }
    const Roots roots = surface_.roots();
    QAccessibleInterface* node = nullptr;
    if (command.contains("name")) {
        auto name = stringMember(command, "name");
        if (!name)
            return answer(errorAnswer(name.error()));
        node = findVisibleNode(roots, *name);
        if (node == nullptr)
            return answer(errorAnswer("no visible control named " + inQuotes(*name)));
    } else {
        // With no "name", the focused widget is read through its accessibility interface.
        QWidget* focus = focusedWidget(roots);
        node = focus != nullptr ? QAccessible::queryAccessibleInterface(focus) : nullptr;
        if (node == nullptr)
            return answer(errorAnswer("no focused widget"));
    }
    answer({ { "ok", true }, { "text", nodeText(node).toStdString() } });
}

void AutomationCommands::keys(const json& command, Answer answer)
{
    auto text = stringMember(command, "text");
    if (!text)
        return answer(errorAnswer(text.error()));
    // A QPointer, because a key may close the field or its window, and the loop must notice before
    // sending the next key.
    QPointer<QWidget> target = focusedWidget(surface_.roots());
    if (target.isNull() || !acceptsText(target))
        return answer(errorAnswer("no focused text field"));
    qsizetype sent = 0;
    for (qsizetype i = 0; i < text->size();) {
        // A high surrogate is sent together with the unit after it. For "a😀" (three UTF-16 units)
        // that is two keys, "a" and the pair, and sent counts 2. A high surrogate at the very end
        // is sent alone.
        const qsizetype length = text->at(i).isHighSurrogate() && i + 1 < text->size() ? 2 : 1;
        // The check runs before each key. If the last key closes the field, the loop has already
        // ended and the answer is still ok.
        if (target.isNull()) {
            return answer(errorAnswer(
                "the focused text field went away after " + std::to_string(sent) + " characters"));
        }
        sendKey(target, text->mid(i, length));
        i += length;
        ++sent;
    }
    answer(okAnswer());
}

void AutomationCommands::screenshot(const json& command, Answer answer)
{
    auto path = stringMember(command, "path");
    if (!path)
        return answer(errorAnswer(path.error()));
    if (path->isEmpty())
        return answer(errorAnswer("\"path\" must not be empty"));
    // Surface::screen wins when it is set; otherwise the topmost root is grabbed.
    QWidget* screen = nullptr;
    if (surface_.screen) {
        screen = surface_.screen();
    } else if (const Roots roots = surface_.roots(); !roots.empty()) {
        screen = roots.front();
    }
    if (screen == nullptr)
        return answer(errorAnswer("no window to grab"));
    const QImage image = screen->grab().toImage();
    // The "png" format is given explicitly, so the file is PNG whatever suffix the path has.
    QImageWriter writer(*path, "png");
    if (!writer.write(image))
        return answer(
            errorAnswer("cannot write " + inQuotes(*path) + ": " + writer.errorString().toStdString()));
    // width and height are those of the grabbed image.
    answer({ { "ok", true }, { "path", path->toStdString() }, { "width", image.width() },
        { "height", image.height() } });
}

} // namespace lumetta::automation
