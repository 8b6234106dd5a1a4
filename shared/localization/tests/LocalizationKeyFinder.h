#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace lumetta::testing {

// Finds the localization keys the sources and interface files use:
//  - in C++ sources: localized("…") / localized(u"…") / localized(QStringLiteral("…")),
//    setXibLocKey(widget, "…") and LUMETTA_LOCALIZATION_KEY("…") (QT_TRANSLATE_NOOP("Localizable", "…"));
//  - in `.ui` files: every "xibLocKey" property.
// Folders named "tests" are skipped (tests use made-up keys on purpose), and so are build trees.
class LocalizationKeyFinder {
public:
    // The folders searched by default, relative to the source tree; the ones that do not exist
    // yet are skipped, so new areas are covered as soon as they appear.
    static QStringList defaultRoots();
    // defaultRoots(), or the colon-separated list in LUMETTA_LOCALIZATION_ROOTS when set.
    static QStringList configuredRoots();

    LocalizationKeyFinder(QString sourceDir, QStringList roots);

    // Each key with the first file that uses it.
    QMap<QString, QString> find() const;

    // Keys in one file's text.
    static QStringList keysInSource(const QString& text);
    static QStringList keysInInterfaceFile(const QByteArray& xml);

private:
    QString sourceDir_;
    QStringList roots_;
};

} // namespace lumetta::testing
