#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace lumetta::osk::testing {

// Reads the report lumetta-osk writes of where its controls are (LUMETTA_OSK_KEYS_FILE), for
// programs that tap them through a virtual pointer: the end-to-end runs, bench_osk, the tour.
// Positions are on an output `outputHeight` tall, the keyboard at its bottom. Main thread (it
// runs the Qt event loop while it waits).
class KeyReportReader {
public:
    KeyReportReader(QString path, int outputHeight);

    QByteArray raw() const;
    bool shown() const;
    // A key first (a word suggestion may carry the same name), else any control so named.
    std::optional<QRect> find(const QString& name) const;
    // The assistant's suggestion rows shown, by text, top first.
    std::vector<QString> suggestions() const;
    // Returns once the report has not changed for 200 ms (within about 3 s): the keyboard has
    // finished redrawing.
    void settle() const;

private:
    QJsonObject object() const;

    QString path_;
    int outputHeight_;
};

} // namespace lumetta::osk::testing
