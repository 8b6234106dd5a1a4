/*
 * Reads the keyboard's JSON report afresh on every call, with no caching: raw() gives the file's
 * bytes, object() parses them, and shown(), find() and suggestions() query that object, so each
 * answer reflects the file as it is at that moment. find() moves key positions from the keyboard's
 * own coordinates onto the output, and settle() polls raw() until the bytes stop changing.
 */
#include "osk/tests/KeyReportReader.h"

#include "testing/EventLoopSpin.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace lumetta::osk::testing {

KeyReportReader::KeyReportReader(QString path, int outputHeight)
    : path_(std::move(path))
    , outputHeight_(outputHeight)
{
}

QByteArray KeyReportReader::raw() const
{
    QFile file(path_);
    // A missing or unreadable file gives an empty array; it parses to an empty object, so shown()
    // is false and find() finds nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject KeyReportReader::object() const
{
    return QJsonDocument::fromJson(raw()).object();
}

bool KeyReportReader::shown() const
{
    return object().value("shown").toBool();
}

std::optional<QRect> KeyReportReader::find(const QString& name) const
{
    const QJsonObject report = object();
    if (!report.value("shown").toBool())
        return std::nullopt;
    // The report's y is measured from the keyboard's top, and the keyboard sits at the output's
    // bottom: with outputHeight 1280 and height 400, top is 880, so a key at y 30 lands at 910.
    const int top = outputHeight_ - report.value("height").toInt();
    std::optional<QRect> found;
    for (const QJsonValue& value : report.value("keys").toArray()) {
        const QJsonObject k = value.toObject();
        if (k.value("name").toString() != name)
            continue;
        const QRect rect(
            k.value("x").toInt(), top + k.value("y").toInt(), k.value("w").toInt(), k.value("h").toInt());
        // A KeyboardKey wins at once; otherwise the first other control of that name is kept, so a
        // suggestion sharing a key's name never shadows the key.
        if (k.value("class").toString() == "lumetta::KeyboardKey")
            return rect;
        if (!found)
            found = rect;
    }
    return found;
}

std::vector<QString> KeyReportReader::suggestions() const
{
    std::vector<std::pair<int, QString>> rows;
    for (const QJsonValue& value : object().value("keys").toArray()) {
        const QJsonObject k = value.toObject();
        const QString name = k.value("name").toString();
        if (k.value("class").toString() == "lumetta::SuggestionResultCell" && name != "placeholder")
            rows.emplace_back(k.value("y").toInt(), name);
    }
    // Pairs sort by y first, so rows come out top first; rows at equal y fall back to ordering by
    // name.
    std::ranges::sort(rows);
    std::vector<QString> names;
    for (auto& row : rows)
        names.push_back(row.second);
    return names;
}

void KeyReportReader::settle() const
{
    // Each round snapshots the bytes and waits up to 200 ms for them to differ; a round with no
    // change returns. At most 15 rounds caps the wait near 3 s.
    for (int round = 0; round < 15; ++round) {
        const QByteArray before = raw();
        if (!lumetta::testing::spinUntil([&] { return raw() != before; }, 200))
            return;
    }
}

} // namespace lumetta::osk::testing
