#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

namespace lumetta::osk {

// Where the keyboard's named controls are on its surface, for automation (tests, the headless
// tour) that taps them through a pointer: every visible widget with an accessible name under the
// keyboard and its popups, with its rectangle in surface coordinates (logical pixels), written
// as JSON to a file each time it changes ({"shown": bool, "width", "height", "bufferWidth",
// "bufferHeight" (the buffer last attached, device pixels), "keys": [{"name", "x", "y", "w", "h",
// "enabled", "class"}]}). The file is replaced whole (write, then rename). Main thread.
class KeyReport {
public:
    explicit KeyReport(QString path);

    bool enabled() const { return !path_.isEmpty(); }
    // `windows`: the keyboard's root first, then its visible popups; positions relative to the root.
    void shown(QSize surface, QSize buffer, const std::vector<QWidget*>& windows);
    void hidden();

private:
    void write(const QByteArray& json);

    QString path_;
    QByteArray last_;
};

} // namespace lumetta::osk
