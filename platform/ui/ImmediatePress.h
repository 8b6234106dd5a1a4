#pragma once

#include <QString>
#include <QStringList>

namespace lumetta {

// Makes the buttons of these classes (their Qt class names, "lumetta::KeyboardKey") accessible
// as buttons whose press action clicks at once. Qt's own button interface animates the click and
// lands it 100 ms later on a timer, which makes every key that automation, a screen reader or a
// test presses cost a tenth of a second. Name, role and enabled state are the widget's as usual.
//
// Main thread; once per class name per process (later calls for the same name do nothing).
void installImmediatePress(const QStringList& classNames);

} // namespace lumetta
