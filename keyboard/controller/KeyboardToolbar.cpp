/*
 * Builds the keyboard's toolbar row and draws its two buttons. makeKeyboardToolbar places an
 * assistant button, the view's standard autocomplete toolbar and a settings button in one
 * horizontal layout, and ties each button's click to a notification posted on the given centre.
 * Each KeyboardToolbarButton takes its tint and background colours once, when it is built, and
 * gets its icon through toolbarImage, which caches the rendered pixmap by image name, tint and
 * size. The assistant button's enabled state follows the controller's text input traits and is set
 * again whenever they change.
 */
#include "keyboard/controller/KeyboardToolbar.h"

#include "keyboard/common/KeyboardStyle.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/typing/KeyboardInputViewController.h"
#include "platform/typing/SystemKeyboardView.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace lumetta {

namespace {

// The button's image drawn from its SVG once per process and colour rather than at every
// appearance: drawing the two toolbar images was about a seventh of the keyboard's first frame
// (bench_assist, bench/README.md). Qt's pixmap cache holds them (main thread, bounded, emptied
// with the application).
QIcon toolbarImage(const QString& name, const QColor& tint, const QSize& size)
{
    // The tint goes into the key as eight zero-padded hex digits of its ARGB value, so tints that
    // differ only in alpha get separate entries (opaque white gives "ffffffff"), and the size goes
    // in as "20x20".
    const QString key = QStringLiteral("lumetta.toolbar/%1/%2/%3x%4")
                            .arg(name)
                            .arg(tint.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(size.width())
                            .arg(size.height());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = keyboardPixmap(name, size, 2.0, tint);
        // A failed render returns an empty icon and is not cached, so the next button with the
        // same key tries to render again.
        if (pixmap.isNull())
            return QIcon();
        QPixmapCache::insert(key, pixmap);
    }
    return QIcon(pixmap);
}

} // namespace

// The icon is always requested at iconSize (20×20), whatever the frame; the frame only fixes the
// button's own size.
KeyboardToolbarButton::KeyboardToolbarButton(const QString& imageName, QSize frame, QWidget* parent)
    : QAbstractButton(parent)
    , frame_(frame)
    , image_(toolbarImage(imageName, toQColor(keyboard::DynamicColor::keyboardToolbarButtonTitle), iconSize))
    , background_(toQColor(keyboard::DynamicColor::keyboardToolbarButtonBackground))
{
    setFocusPolicy(Qt::NoFocus);
    // A fixed size equal to sizeHint keeps the layout from stretching or squeezing the button.
    setFixedSize(frame_);
    setCursor(Qt::PointingHandCursor);
}

void KeyboardToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // Clipping to the rounded shape keeps the icon inside the corners as well as the fill.
    painter.setClipPath(shape);
    QColor fill = background_;
    // darker(115) divides the colour's value by 1.15; a value of 230 becomes 200.
    if (isDown())
        fill = fill.darker(115);
    painter.fillPath(shape, fill);
    // Centred in the frame: for the 36×46 assistant button the icon's top-left is at (8, 13).
    const QRect iconRect(
        QPoint((width() - iconSize.width()) / 2, (height() - iconSize.height()) / 2), iconSize);
    image_.paint(&painter, iconRect);
}

QWidget* makeKeyboardToolbar(SystemKeyboardView& view, NotificationCenter& center)
{
    using namespace KeyboardToolbarMetrics;
    auto* toolbar = new QWidget();
    toolbar->setObjectName(QStringLiteral("keyboardToolbar"));
    toolbar->setFixedHeight(height);
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(leadingTrailing, top, leadingTrailing, bottom);
    row->setSpacing(spacing);

    auto* assistant
        = new KeyboardToolbarButton(QStringLiteral("icon_keyboard_chat"), assistantButton, toolbar);
    assistant->setObjectName(QStringLiteral("assistantButton"));
    assistant->setAccessibleName(QStringLiteral("assistantButton"));
    // The button is the connection's context, so the connection ends with the button; the centre
    // is captured by reference and has to outlive the toolbar.
    QObject::connect(assistant, &QAbstractButton::clicked, assistant,
        [&center] { center.post(improveActionNotification); });
    // The assistant never reads a secret field: off while one has the focus.
    KeyboardInputViewController& controller = view.controller();
    const auto followField
        = [assistant, &controller] { assistant->setEnabled(!controller.textInputTraits().secure); };
    // Run once now so the state is right for the field already focused, before any change signal
    // arrives.
    followField();
    QObject::connect(
        &controller, &KeyboardInputViewController::textInputTraitsChanged, assistant, followField);

    auto* settings = new KeyboardToolbarButton(QStringLiteral("icon_keyboard_gear"), settingsButton, toolbar);
    settings->setObjectName(QStringLiteral("settingsToolbarButton"));
    settings->setAccessibleName(QStringLiteral("settingsToolbarButton"));
    QObject::connect(settings, &QAbstractButton::clicked, settings,
        [&center] { center.post(settingsActionNotification); });

    auto* autocomplete = view.makeStandardAutocompleteToolbar();
    autocomplete->setParent(toolbar);
    autocomplete->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lifting the maximum width lets stretch factor 1 give the autocomplete bar all the width the
    // two fixed buttons leave.
    autocomplete->setMaximumWidth(QWIDGETSIZE_MAX);

    row->addWidget(assistant, 0, Qt::AlignVCenter);
    row->addWidget(autocomplete, 1);
    row->addWidget(settings, 0, Qt::AlignVCenter);
    return toolbar;
}

} // namespace lumetta
