/*
 * Builds a compact JSON snapshot of the keyboard's visible, named widgets and writes it to a file,
 * but only when the snapshot differs from the last one written. shown() walks every window and all
 * its descendants, placing each widget's rectangle relative to the first window; hidden() writes a
 * fixed record. write() writes the bytes to the path plus ".new", then renames that file over the
 * path, so a reader finds either the old file or the new one, whole. An empty path turns both
 * shown() and hidden() into no-ops.
 */
#include "osk/startup/KeyReport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace lumetta::osk {

KeyReport::KeyReport(QString path)
    : path_(std::move(path))
{
}

void KeyReport::shown(QSize surface, QSize buffer, const std::vector<QWidget*>& windows)
{
    if (!enabled() || windows.empty())
        return;
    // Every rectangle is measured from the first window's top-left, so that window's keys start at
    // its own origin.
    const QPoint origin = windows.front()->geometry().topLeft();
    QJsonArray keys;
    for (QWidget* window : windows) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // The window itself goes first, so it is reported too when it has an accessible name.
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            if (!widget->isVisible() || widget->accessibleName().isEmpty())
                continue;
            // The widget's offset inside its window, plus that window's offset from the first one.
            // Example: a popup at (20,300), a first window at (0,0) and a button at (5,10) inside
            // the popup give (25,310).
            const QRect rect(widget->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint())
                    + window->geometry().topLeft() - origin,
                widget->size());
            keys.append(QJsonObject { { QStringLiteral("name"), widget->accessibleName() },
                { QStringLiteral("x"), rect.x() }, { QStringLiteral("y"), rect.y() },
                { QStringLiteral("w"), rect.width() }, { QStringLiteral("h"), rect.height() },
                { QStringLiteral("enabled"), widget->isEnabled() },
                { QStringLiteral("class"), QString::fromLatin1(widget->metaObject()->className()) } });
        }
    }
    write(QJsonDocument(
        QJsonObject { { QStringLiteral("shown"), true }, { QStringLiteral("width"), surface.width() },
            { QStringLiteral("height"), surface.height() }, { QStringLiteral("bufferWidth"), buffer.width() },
            { QStringLiteral("bufferHeight"), buffer.height() }, { QStringLiteral("keys"), keys } })
              .toJson(QJsonDocument::Compact));
}

void KeyReport::hidden()
{
    if (enabled())
        write(QByteArrayLiteral("{\"shown\":false}"));
}

void KeyReport::write(const QByteArray& json)
{
    // An identical snapshot leaves the file untouched, so readers see a change only when something
    // moved.
    if (json == last_)
        return;
    last_ = json;
    const QString temporary = path_ + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(json);
    file.close();
    // The rename replaces the target in one step; its result is not checked.
    std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path_).constData());
}

} // namespace lumetta::osk
