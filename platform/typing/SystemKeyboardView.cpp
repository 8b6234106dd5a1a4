/*
 * Builds and drives the on-screen keyboard widget: a vertical column holding an optional toolbar
 * at index 0, a key area, and, once emojis are first shown, an EmojiKeyboard inserted just after
 * the key area. The constructor sets the palette from the controller's interface style, builds the
 * toolbar and connects the context, layout-provider and locale-menu signals, so rebuildKeys
 * regenerates the KeyboardKey buttons from the layout provider. layoutKeys places those buttons by
 * hand inside the key area and runs again through the event filter on each resize. Each key
 * forwards press, release and click to the controller's action handler.
 */
#include "platform/typing/SystemKeyboardView.h"

#include "platform/typing/EmojiKeyboard.h"
#include "platform/typing/KeyboardActionHandler.h"
#include "platform/typing/KeyboardInputViewController.h"
#include "platform/typing/KeyboardLayoutProvider.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace lumetta {

using Kind = KeyboardAction::Kind;

namespace {

// Read only by the constructor, so the palette keeps the style the controller reported when the
// view was built.
struct KeyboardColors {
    QColor background, key, functionKey, keyText, pressed;
};

KeyboardColors colors(UserInterfaceStyle style)
{
    // The dark style gets its own set; every other style falls through to the light set.
    if (style == UserInterfaceStyle::dark)
        return { QColor(0x2b, 0x2b, 0x2e), QColor(0x6b, 0x6b, 0x6f), QColor(0x46, 0x46, 0x4a), Qt::white,
            QColor(0x8e, 0x8e, 0x93) };
    return { QColor(0xd1, 0xd3, 0xd9), Qt::white, QColor(0xab, 0xb0, 0xba), Qt::black,
        QColor(0xe5, 0xe7, 0xeb) };
}

} // namespace

SystemKeyboardView::SystemKeyboardView(
    KeyboardInputViewController& controller, ToolbarBuilder toolbar, Options options, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , toolbarBuilder_(std::move(toolbar))
    , options_(options)
{
    // A NoFocus keyboard never takes keyboard focus, so the field being typed into stays focused
    // while keys are tapped.
    setFocusPolicy(Qt::NoFocus);
    const KeyboardColors c = colors(controller_.userInterfaceStyle());
    QPalette p = palette();
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::Button, c.key);
    p.setColor(QPalette::Mid, c.functionKey);
    p.setColor(QPalette::ButtonText, c.keyText);
    p.setColor(QPalette::WindowText, c.keyText);
    p.setColor(QPalette::Highlight, c.pressed);
    setPalette(p);
    // paintEvent fills the background itself from the Window color.
    setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    keyArea_ = new QWidget(this);
    keyArea_->setFocusPolicy(Qt::NoFocus);
    // Room for four rows: 4 * (42 + 11) + 11 = 223 pixels.
    keyArea_->setMinimumHeight(4 * (rowHeight + rowSpacing) + rowSpacing);
    // Resizes of the key area reach eventFilter, which lays the keys out again.
    keyArea_->installEventFilter(this);
    column->addWidget(keyArea_, 1);
    // The toolbar is inserted at index 0, so it always sits above the key area.
    rebuildToolbar();

    connect(
        &controller_.keyboardContext(), &KeyboardContext::changed, this, &SystemKeyboardView::rebuildKeys);
    // A provider installed after the view was built (in the set-up completion) redraws it.
    connect(&controller_, &KeyboardInputViewController::layoutProviderChanged, this,
        &SystemKeyboardView::rebuildKeys);
    connect(&controller_.actionHandler(), &KeyboardActionHandler::localeMenuRequested, this,
        &SystemKeyboardView::showLocaleMenu);
    // Builds the first keys; later rebuilds come from the signals connected above.
    rebuildKeys();
}

SystemKeyboardView::~SystemKeyboardView()
{
    // The QPointer turns null once the menu closed and deleted itself, so only a menu still open
    // is deleted here.
    if (localeMenu_)
        delete localeMenu_.data();
}

AutocompleteToolbar* SystemKeyboardView::makeStandardAutocompleteToolbar()
{
    return new AutocompleteToolbar(controller_);
}

void SystemKeyboardView::rebuildToolbar()
{
    // The builder runs before the old toolbar is removed; a null result leaves the view without a
    // toolbar.
    QWidget* made = toolbarBuilder_ ? toolbarBuilder_(*this) : makeStandardAutocompleteToolbar();
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (toolbar_ != nullptr) {
        column->removeWidget(toolbar_);
        // The old toolbar leaves the layout at once but is deleted later, once control returns to
        // the event loop.
        toolbar_->deleteLater();
        toolbar_ = nullptr;
    }
    if (made == nullptr)
        return;
    toolbar_ = made;
    toolbar_->setParent(this);
    // At least toolbarHeight: a toolbar whose minimum height is 64 gets 64, one whose minimum is 0
    // gets 50.
    toolbar_->setFixedHeight(std::max(toolbar_->minimumHeight(), toolbarHeight));
    column->insertWidget(0, toolbar_);
    toolbar_->show();
}

QSize SystemKeyboardView::sizeHint() const
{
    // Never fewer than four rows: five rows give 50 + 5 * 53 + 11 = 326, while the empty layout of
    // the emoji keyboard gives 50 + 4 * 53 + 11 = 273.
    const int rows = std::max<int>(4, int(layout_.itemRows.size()));
    return { 390, toolbarHeight + rows * (rowHeight + rowSpacing) + rowSpacing };
}

QString SystemKeyboardView::title(const KeyboardLayoutItem& item) const
{
    const auto& context = controller_.keyboardContext();
    switch (item.action.kind) {
    case Kind::character:
        return controller_.actionHandler().characterText(item.action);
    case Kind::backspace:
    case Kind::shift:
    case Kind::nextKeyboard:
        return {}; // drawn as icons
    case Kind::space:
        // The space key shows the current locale's name, written in the presentation locale.
        return context.locale().localizedName(context.localePresentationLocale());
    case Kind::primary:
        return QStringLiteral("return");
    case Kind::nextLocale:
        // The locale key shows the current language code in capitals.
        return context.locale().languageCode().toUpper();
    case Kind::keyboardType:
        switch (item.action.keyboardType) {
        case KeyboardType::alphabetic:
            return QStringLiteral("ABC");
        case KeyboardType::numeric:
            return QStringLiteral("123");
        case KeyboardType::symbolic:
            return QStringLiteral("#+=");
        case KeyboardType::emojis:
            return {}; // drawn as an icon
        }
    }
    // Reached by kinds the switch does not list.
    return {};
}

void SystemKeyboardView::rebuildKeys()
{
    // A key may be rebuilt from inside its own click (shift, a letter ending the shifted state):
    // retire the old keys with deleteLater instead of deleting them under their own signal.
    for (KeyboardKey* key : keys_) {
        key->hide();
        key->deleteLater();
    }
    keys_.clear();
    const KeyboardContext& context = controller_.keyboardContext();
    if (options_.standardEmojiKeyboard && context.keyboardType() == KeyboardType::emojis) {
        // Built once and kept: its scroll position survives the case changes typing causes.
        if (emojiKeyboard_ == nullptr) {
            emojiKeyboard_ = new EmojiKeyboard(controller_, standardEmojiCategories(), this);
            static_cast<QVBoxLayout*>(layout())->insertWidget(
                layout()->indexOf(keyArea_) + 1, emojiKeyboard_, 1);
        }
        // An empty layout makes sizeHint fall back to four rows and leaves layoutKeys nothing to
        // place.
        layout_ = KeyboardLayout();
        keyArea_->hide();
        emojiKeyboard_->show();
        return;
    }
    if (emojiKeyboard_ != nullptr)
        emojiKeyboard_->hide();
    keyArea_->show();
    const auto& provider = controller_.services().layoutProvider;
    // Without a provider the layout is empty and no keys are made.
    layout_ = provider ? provider->keyboardLayout(context) : KeyboardLayout();
    if (options_.standardEmojiKeyboard && context.keyboardType() == KeyboardType::alphabetic) {
        const KeyboardAction emojis = KeyboardAction::keyboardTypeAction(KeyboardType::emojis);
        const KeyboardAction numbers = KeyboardAction::keyboardTypeAction(KeyboardType::numeric);
        // Only a letters layout that has no emoji key yet gets one, placed next to the numbers key
        // in the bottom row, and only when a bottom-row item can be made for it.
        if (!layout_.find(emojis)) {
            if (auto item = layout_.tryCreateBottomRowItem(emojis))
                layout_.insertItem(*item, numbers, *layout_.bottomRowIndex());
        }
    }
    KeyboardActionHandler& handler = controller_.actionHandler();
    for (const auto& row : layout_.itemRows) {
        for (const auto& item : row) {
            const QString text = title(item);
            auto* key = new KeyboardKey(item, text, keyArea_);
            key->setKeyIcon(keyIconFor(item.action, context.keyboardCase()));
            key->setAccessibleName(accessibleKeyName(item.action, text));
            // The action is copied into the lambdas because layout_, which owns the item, is
            // replaced on the next rebuild.
            const KeyboardAction action = item.action;
            connect(
                key, &QAbstractButton::pressed, this, [&handler, action] { handler.handlePress(action); });
            // Qt emits released before clicked, so a completed tap runs handleCancel and then
            // handleRelease, while a press dragged off the key gets only handleCancel.
            connect(key, &QAbstractButton::released, this, [&handler] { handler.handleCancel(); });
            connect(
                key, &QAbstractButton::clicked, this, [&handler, action] { handler.handleRelease(action); });
            keys_.push_back(key);
        }
    }
    // Geometry is set before the keys are shown, so no key appears at its default position.
    layoutKeys();
    for (KeyboardKey* key : keys_)
        key->show();
}

void SystemKeyboardView::layoutKeys()
{
    const int margin = 3;
    // Before the key area has been sized, the width of sizeHint (390) stands in.
    const double width = keyArea_->width() > 0 ? keyArea_->width() : sizeHint().width();
    // One key unit for every row, so letters line up; the bottom row stretches to the full width.
    double unit = 1e9;
    for (const auto& row : layout_.itemRows) {
        double units = 0;
        for (const auto& item : row)
            units += item.width;
        if (units > 0)
            unit = std::min(unit, (width - 2 * margin - keySpacing * double(row.size() - 1)) / units);
    }
    std::size_t index = 0;
    for (std::size_t r = 0; r < layout_.itemRows.size(); ++r) {
        const auto& row = layout_.itemRows[r];
        double units = 0;
        for (const auto& item : row)
            units += item.width;
        double rowUnit = unit;
        // The last row gets its own unit, so it spans the full width between the margins.
        if (r + 1 == layout_.itemRows.size() && units > 0)
            rowUnit = (width - 2 * margin - keySpacing * double(row.size() - 1)) / units;
        const double rowWidth = units * rowUnit + keySpacing * double(row.size() - 1);
        double x = (width - rowWidth) / 2;
        const int y = rowSpacing + int(r) * (rowHeight + rowSpacing);
        for (const auto& item : row) {
            const double w = item.width * rowUnit;
            // keys_ was filled in the same row and item order, so the running index matches each
            // item.
            keys_[index++]->setGeometry(int(x), y, int(w), rowHeight);
            x += w + keySpacing;
        }
    }
}

KeyboardKey* SystemKeyboardView::key(const QString& accessibleName) const
{
    auto named = [&](KeyboardKey* k) { return k->accessibleName() == accessibleName; };
    if (auto it = std::ranges::find_if(keys_, named); it != keys_.end())
        return *it;
    // Emoji keys are searched only while the emoji keyboard is visible.
    if (emojiKeyboard_ != nullptr && !emojiKeyboard_->isHidden()) {
        const auto emojiKeys = emojiKeyboard_->keys();
        if (auto it = std::ranges::find_if(emojiKeys, named); it != emojiKeys.end())
            return *it;
    }
    return nullptr;
}

void SystemKeyboardView::showLocaleMenu()
{
    // A menu already open is closed first; WA_DeleteOnClose then deletes it.
    if (localeMenu_)
        localeMenu_->close();
    auto& context = controller_.keyboardContext();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto locales = context.locales();
    // With no locale list, the menu offers the current locale alone.
    if (locales.empty())
        locales.push_back(context.locale());
    for (const KeyboardLocale& locale : locales) {
        QAction* action = menu->addAction(locale.localizedName(context.localePresentationLocale()));
        action->setCheckable(true);
        action->setChecked(locale == context.locale());
        // The locale is captured by value, since the list it came from is local to this call.
        connect(action, &QAction::triggered, this, [this, locale] {
            controller_.keyboardContext().setLocale(locale);
            controller_.actionHandler().refreshSuggestions();
        });
    }
    localeMenu_ = menu;
    KeyboardKey* space = key(QStringLiteral("space"));
    // The menu is anchored at the top-left of the space key, or at the view's left edge halfway
    // down when there is no space key, and raised by its own height so it opens above that point.
    const QPoint anchor = space ? space->mapToGlobal(QPoint(0, 0)) : mapToGlobal(QPoint(0, height() / 2));
    menu->popup(anchor - QPoint(0, menu->sizeHint().height()));
}

bool SystemKeyboardView::eventFilter(QObject* watched, QEvent* event)
{
    // Any resize of the key area recomputes the key geometry from its new width.
    if (watched == keyArea_ && event->type() == QEvent::Resize)
        layoutKeys();
    return QWidget::eventFilter(watched, event);
}

void SystemKeyboardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole view, toolbar area included, is filled with the Window color set in the
    // constructor.
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace lumetta
