/*
 * Collects localization keys by walking each root under the source tree. Each C++ file is read
 * with one regular expression and each .ui file with an XML reader, and the first relative path
 * seen for each key is recorded.
 */
#include "LocalizationKeyFinder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cstdlib>

namespace lumetta::testing {

QStringList LocalizationKeyFinder::defaultRoots()
{
    return { "resources", "shared", "platform", "keyboard", "app", "bottomsheet", "PalloApi", "device",
        "im" };
}

QStringList LocalizationKeyFinder::configuredRoots()
{
    const char* configured = std::getenv("LUMETTA_LOCALIZATION_ROOTS");
    // An unset or empty variable falls back to the defaults. Empty entries, as in "app::shared",
    // are dropped.
    if (configured == nullptr || *configured == '\0')
        return defaultRoots();
    return QString::fromUtf8(configured).split(':', Qt::SkipEmptyParts);
}

LocalizationKeyFinder::LocalizationKeyFinder(QString sourceDir, QStringList roots)
    : sourceDir_(std::move(sourceDir))
    , roots_(std::move(roots))
{
}

QStringList LocalizationKeyFinder::keysInSource(const QString& text)
{
    // There are four alternatives with one capture group each. The first is localized( with an
    // optional QStringLiteral( and a u8, u or L prefix. The second is setXibLocKey( with a
    // literal, optionally wrapped, as its second argument. The third is LUMETTA_LOCALIZATION_KEY(,
    // and the fourth is QT_TRANSLATE_NOOP with the Localizable context. Escapes are captured as
    // written.
    static const QRegularExpression pattern(
        R"re((?:\blocalized\s*\(\s*(?:QStringLiteral\s*\(\s*)?(?:u8?|u|L)?"((?:[^"\\]|\\.)*)")re"
        R"re(|\bsetXibLocKey\s*\([^,;]*,\s*(?:QString\s*\(\s*|QStringLiteral\s*\(\s*)?(?:u8?|u)?"((?:[^"\\]|\\.)*)")re"
        R"re(|\bLUMETTA_LOCALIZATION_KEY\s*\(\s*"((?:[^"\\]|\\.)*)")re"
        R"re(|\bQT_TRANSLATE_NOOP\s*\(\s*"Localizable"\s*,\s*"((?:[^"\\]|\\.)*)"))re");
    QStringList keys;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Only the alternative that matched has a non-empty capture. An empty literal such as
        // localized("") yields no key.
        for (int group = 1; group <= 4; ++group) {
            const QString key = match.captured(group);
            if (!key.isEmpty())
                keys.append(key);
        }
    }
    return keys;
}

QStringList LocalizationKeyFinder::keysInInterfaceFile(const QByteArray& xml)
{
    QStringList keys;
    QXmlStreamReader reader(xml);
    // Set by the start of a property named xibLocKey and cleared at the next string or at the
    // property's end, so only a string inside that property is read.
    bool inKey = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("property")) {
            inKey = reader.attributes().value("name") == QLatin1String("xibLocKey");
        } else if (inKey && reader.isStartElement() && reader.name() == QLatin1String("string")) {
            const QString key = reader.readElementText();
            if (!key.isEmpty())
                keys.append(key);
            inKey = false;
        } else if (reader.isEndElement() && reader.name() == QLatin1String("property")) {
            inKey = false;
        }
    }
    return keys;
}

QMap<QString, QString> LocalizationKeyFinder::find() const
{
    QMap<QString, QString> found;
    const QDir source(sourceDir_);
    for (const QString& root : roots_) {
        const QString rootPath = source.filePath(root);
        if (!QFileInfo(rootPath).isDir())
            continue;
        QDirIterator files(
            rootPath, { "*.cpp", "*.h", "*.hpp", "*.ui" }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = source.relativeFilePath(path);
            const QStringList parts = relative.split('/');
            // Only folder parts are checked, since the last part is the file name. Folders named
            // tests, folders starting with build and hidden folders are skipped.
            const bool skipped = std::any_of(parts.begin(), parts.end() - 1, [](const QString& part) {
                return part == QLatin1String("tests") || part.startsWith(QLatin1String("build"))
                    || part.startsWith('.');
            });
            if (skipped)
                continue;
            QFile file(path);
            // Unreadable files are skipped without a report.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const QStringList keys
                = path.endsWith(".ui") ? keysInInterfaceFile(bytes) : keysInSource(QString::fromUtf8(bytes));
            for (const QString& key : keys) {
                // The first file wins. Order follows roots_ first and then the directory
                // iterator's order.
                if (!found.contains(key))
                    found.insert(key, relative);
            }
        }
    }
    return found;
}

} // namespace lumetta::testing
