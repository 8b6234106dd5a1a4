/*
 * tapControl looks a key up by name in the key report and taps the centre of its rectangle.
 * typeByTaps walks the text one character at a time: each attempt waits for the report to settle,
 * taps the character's key if it is shown and waits for the entry file to change, otherwise taps
 * one layer key and tries again. Six attempts per character allow a chain of layer changes.
 */
#include "osk/tests/Typing.h"

#include "testing/EventLoopSpin.h"

#include <QFile>

namespace lumetta::osk::testing {

using lumetta::testing::spinUntil;

bool tapControl(const KeyReportReader& keys, VirtualPointer& pointer, const QString& name)
{
    const auto rect = keys.find(name);
    if (!rect)
        return false;
    pointer.tap(rect->center().x(), rect->center().y());
    return true;
}

bool typeByTaps(
    const KeyReportReader& keys, VirtualPointer& pointer, const QString& text, const QString& entryFile)
{
    auto entryText = [&] {
        QFile file(entryFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // A layer key changes the keys shown: wait for the report to say so.
    auto switchWith = [&](const QString& name) {
        const QByteArray before = keys.raw();
        // True only when the tap landed and the report then differed from the one seen before it,
        // within 3000.
        return tapControl(keys, pointer, name) && spinUntil([&] { return keys.raw() != before; }, 3000);
    };
    for (const QChar c : text) {
        const QString name = c == ' ' ? QStringLiteral("space") : QString(c);
        bool typed = false;
        // E.g. "A" on the symbols layer: attempt 0 taps letters, attempt 1 finds "a" and taps
        // shift, attempt 2 taps "A".
        for (int attempt = 0; attempt < 6 && !typed; ++attempt) {
            keys.settle();
            if (keys.find(name)) {
                const QByteArray before = entryText();
                tapControl(keys, pointer, name);
                // A shown key whose tap leaves the entry unchanged for 5000 fails the whole typing
                // at once.
                if (!spinUntil([&] { return entryText() != before; }, 5000))
                    return false;
                typed = true;
            } else if (c.isLetter() && (keys.find(name.toLower()) || keys.find(name.toUpper()))
                && keys.find(QStringLiteral("shift"))) {
                switchWith(QStringLiteral("shift"));
            } else if (c.isLetter() && keys.find(QStringLiteral("letters"))) {
                switchWith(QStringLiteral("letters"));
            } else if (!c.isLetter() && keys.find(QStringLiteral("numbers"))) {
                switchWith(QStringLiteral("numbers"));
            } else if (!c.isLetter() && !c.isDigit() && keys.find(QStringLiteral("symbols"))) {
                switchWith(QStringLiteral("symbols"));
            } else {
                // No key for the character and no layer key leading towards it.
                return false;
            }
        }
        if (!typed)
            return false;
    }
    return true;
}

} // namespace lumetta::osk::testing
