/*
 * Shared helpers for suggestion cells. They load a cell's interface file as a click-through child
 * sized to the cell, register widget classes and the immediate-press accessibility once, build
 * system fonts by pixel size, paint a rounded cell body and switch a shimmer placeholder on or
 * off.
 */
#include "keyboard/suggestions/CellSupport.h"

#include "keyboard/common/KeyboardButton.h"
#include "keyboard/suggestions/CollectionView.h"
#include "platform/ui/ImmediatePress.h"
#include "platform/ui/ShimmerView.h"
#include "shared/localization/NibLoader.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QPainter>
#include <QtEndian>
#include <memory>
#include <mutex>

namespace lumetta {

void showPlaceholder(ShimmerView* placeholder, bool shimmer)
{
    if (placeholder == nullptr)
        return;
    if (shimmer) {
        // The placeholder is raised before it starts, so the shimmer draws over the cell's
        // content.
        placeholder->raise();
        placeholder->start();
    } else {
        placeholder->stop();
        placeholder->hide();
    }
}

QWidget* loadCellNib(QWidget& cell, const QMetaObject& type)
{
    registerSuggestionNibClasses();
    // The loader is given the unqualified class name of `type`, and the content is parented to
    // `cell`.
    std::unique_ptr<QWidget> content = NibLoader::instantiate(NibLoader::unqualifiedClassName(type), &cell);
    if (!content)
        return nullptr;
    // Mouse events pass through the content, so presses reach the cell itself.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->setGeometry(cell.rect());
    // release() hands ownership to `cell`, the Qt parent.
    return content.release();
}

void installCellAccessibility()
{
    installImmediatePress({ QStringLiteral("lumetta::SuggestionCategoryCell"),
        QStringLiteral("lumetta::SuggestionResultCell") });
}

void registerSuggestionNibClasses()
{
    // call_once means repeated calls from every cell constructor register each class only once.
    static std::once_flag once;
    std::call_once(once, [] {
        NibLoader::registerClass<KeyboardButton>(QStringLiteral("KeyboardButton"));
        NibLoader::registerClass<CollectionView>(QStringLiteral("CollectionView"));
    });
}

QFont systemFont(double size, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The size is truncated to an int, so 17.5 becomes 17 pixels.
    font.setPixelSize(int(size));
    font.setBold(bold);
    return font;
}

void paintCellBody(
    QWidget& cell, const QColor& background, const QColor& border, double borderWidth, double cornerRadius)
{
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen stroke is centred on its path. Insetting by half the width keeps a 2-wide border fully
    // inside the cell, 1 in from each edge.
    const double inset = borderWidth / 2;
    painter.setBrush(background);
    painter.setPen(QPen(border, borderWidth));
    painter.drawRoundedRect(
        QRectF(cell.rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
}

} // namespace lumetta
