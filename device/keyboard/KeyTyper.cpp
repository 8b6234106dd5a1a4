#include "device/keyboard/KeyTyper.h"

#include "device/keyboard/KeyboardHost.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <set>

namespace lumetta::device {

namespace {

// The toolkit's key class, matched by name: Lumetta's keys live in the plugin's own copy of it.
bool isKey(QObject* object)
{
    return object != nullptr && object->inherits("lumetta::KeyboardKey");
}

// The visible keys under `node`, by accessible name; returns the first named `name`.
QAccessibleInterface* findKey(QAccessibleInterface* node, const QString& name)
{
    if (node == nullptr)
        return nullptr;
    QObject* object = node->object();
    if (object != nullptr && object->isWidgetType() && !static_cast<QWidget*>(object)->isVisible())
        return nullptr;
    if (isKey(object) && node->text(QAccessible::Name) == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (auto* found = findKey(node->child(i), name))
            return found;
    }
    return nullptr;
}

void collectKeyNames(QAccessibleInterface* node, std::set<QString>& names)
{
    if (node == nullptr)
        return;
    QObject* object = node->object();
    if (object != nullptr && object->isWidgetType() && !static_cast<QWidget*>(object)->isVisible())
        return;
    if (isKey(object))
        names.insert(node->text(QAccessible::Name));
    for (int i = 0; i < node->childCount(); ++i)
        collectKeyNames(node->child(i), names);
}

// The same letter in the other case ("h" for "H"), or empty when the character has no case.
QString otherCase(const QString& name)
{
    if (name.size() != 1 || !name.at(0).isLetter())
        return {};
    const QString upper = name.toUpper();
    const QString lower = name.toLower();
    if (upper == lower)
        return {};
    return name == upper ? lower : upper;
}

std::string quoted(const QString& name)
{
    return "\"" + name.toStdString() + "\"";
}

// Layers: letters → numbers → symbols → letters, by the layer key each one shows.
const QString lettersKey = QStringLiteral("letters");
const QString numbersKey = QStringLiteral("numbers");
const QString symbolsKey = QStringLiteral("symbols");
constexpr int layerCount = 3;

} // namespace

KeyTyper::KeyTyper(KeyboardViewSource keyboardView)
    : keyboardView_(std::move(keyboardView))
{
}

KeyTyper::KeyTyper(const KeyboardHost& host)
    : keyboardView_([&host] { return host.keyboardView(); })
{
}

QString KeyTyper::keyNameFor(QChar character)
{
    if (character == QLatin1Char('\n'))
        return QStringLiteral("return");
    if (character == QLatin1Char(' '))
        return QStringLiteral("space");
    return QString(character);
}

QWidget* KeyTyper::keyboard() const
{
    return keyboardView_ ? keyboardView_() : nullptr;
}

bool KeyTyper::hasKey(const QString& name) const
{
    QWidget* view = keyboard();
    return view != nullptr && findKey(QAccessible::queryAccessibleInterface(view), name) != nullptr;
}

std::expected<void, std::string> KeyTyper::press(const QString& keyName)
{
    QWidget* view = keyboard();
    if (view == nullptr)
        return std::unexpected("no keyboard is shown");
    QAccessibleInterface* key = findKey(QAccessible::queryAccessibleInterface(view), keyName);
    if (key == nullptr)
        return std::unexpected("no key " + quoted(keyName) + " is shown");
    if (key->actionInterface() == nullptr)
        return std::unexpected("the key " + quoted(keyName) + " cannot be pressed");
    QPointer<QObject> object = key->object();
    auto* button = qobject_cast<QAbstractButton*>(object.data());
    bool clicked = false;
    QMetaObject::Connection watch;
    if (button != nullptr)
        watch = QObject::connect(button, &QAbstractButton::clicked, button, [&clicked] { clicked = true; });
    key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The toolkit's keys click at once; a button with Qt's own interface clicks on a timer a
    // moment later: wait for it (or the key going away).
    QElapsedTimer bound;
    bound.start();
    while (watch && !clicked && !object.isNull() && bound.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(watch);
    if (!clicked && !object.isNull())
        return std::unexpected("the key " + quoted(keyName) + " did not click");
    return {};
}

std::expected<void, std::string> KeyTyper::nextLayer()
{
    // On letters the numbers key; on numbers the symbols key; on symbols the letters key.
    if (hasKey(symbolsKey))
        return press(symbolsKey);
    if (hasKey(lettersKey))
        return press(lettersKey);
    if (hasKey(numbersKey))
        return press(numbersKey);
    return std::unexpected("the keyboard shows no key to change its layer");
}

std::expected<void, std::string> KeyTyper::checkTypeable(const QString& text)
{
    std::set<QString> names;
    for (int layer = 0; layer < layerCount; ++layer) {
        if (layer > 0) {
            if (auto moved = nextLayer(); !moved)
                return moved;
        }
        std::set<QString> shown;
        collectKeyNames(QAccessible::queryAccessibleInterface(keyboard()), shown);
        for (const QString& name : shown) {
            names.insert(name);
            // Shift gives a letter's other case.
            if (shown.contains(QStringLiteral("shift")) && !otherCase(name).isEmpty())
                names.insert(otherCase(name));
        }
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString name = keyNameFor(text.at(i));
        if (!names.contains(name))
            return std::unexpected("no key of the keyboard types " + quoted(text.mid(i, 1)) + " (character "
                + std::to_string(i + 1) + " of " + quoted(text) + ")");
    }
    return {};
}

std::expected<void, std::string> KeyTyper::typeCharacter(const QString& name)
{
    for (int layer = 0; layer < layerCount; ++layer) {
        if (hasKey(name))
            return press(name);
        const QString other = otherCase(name);
        if (!other.isEmpty() && hasKey(other) && hasKey(QStringLiteral("shift"))) {
            // Shift cycles lower → upper (→ caps lock on a quick second tap) → lower: a few taps
            // at most bring the wanted case.
            for (int tap = 0; tap < 3 && !hasKey(name); ++tap) {
                if (auto shifted = press(QStringLiteral("shift")); !shifted)
                    return shifted;
            }
            if (hasKey(name))
                return press(name);
        }
        if (auto moved = nextLayer(); !moved)
            return moved;
    }
    return std::unexpected("no key of the keyboard types " + quoted(name));
}

std::expected<void, std::string> KeyTyper::type(const QString& text)
{
    if (keyboard() == nullptr)
        return std::unexpected("no keyboard is shown");
    if (auto typeable = checkTypeable(text); !typeable)
        return typeable;
    for (const QChar character : text) {
        if (auto typed = typeCharacter(keyNameFor(character)); !typed)
            return typed;
    }
    return {};
}

} // namespace lumetta::device
