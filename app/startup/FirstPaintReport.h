#pragma once

#include <QObject>

class QWidget;

namespace lumetta::app {

// For start-up measurements: when the environment sets LUMETTA_REPORT_FIRST_PAINT, the first
// paint in `window` (of it or any widget in it) prints one line on standard output,
//   first-paint rss-kib=<resident KiB> peak-kib=<peak resident KiB>
// and the application then quits. Otherwise it does nothing. Main thread.
class FirstPaintReport : public QObject {
    Q_OBJECT
public:
    static bool requested();
    // Watches `window` (which must outlive the report) when requested().
    static void installOn(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool reported_ = false;
};

} // namespace lumetta::app
