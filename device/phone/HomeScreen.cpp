/*
 * Lays out the home screen as one row of four fixed-size icon buttons, each showing its glyph
 * above its title. Tapping three of them emits appRequested with that icon's title. The remaining
 * icon emits launchRequested instead and carries a badge label as its child, which starts hidden.
 * setBadge later sets that label's text, places it and shows it.
 */
#include "device/phone/HomeScreen.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lumetta::device {

HomeScreen::HomeScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HomeScreen"));
    setAccessibleName(objectName());
    auto* grid = new QGridLayout;
    grid->setSpacing(24);
    struct Icon {
        const char* title;
        const char* name;
        const char* glyph;
    };
    const Icon icons[] = { { "Notes", "notesAppIcon", "📝" }, { "Settings", "settingsAppIcon", "⚙" },
        { "Lumetta", "lumettaAppIcon", "✦" }, { "Gallery", "galleryAppIcon", "▤" } };
    int column = 0;
    for (const Icon& icon : icons) {
        auto* button = new QToolButton(this);
        const QString title = QString::fromLatin1(icon.title);
        button->setObjectName(QString::fromLatin1(icon.name));
        button->setAccessibleName(button->objectName());
        button->setText(QString::fromUtf8(icon.glyph) + QStringLiteral("\n") + title);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedSize(72, 72);
        // Every icon goes in row 0, so the four buttons take columns 0 to 3 from left to right.
        grid->addWidget(button, 0, column++);
        // Only this icon creates badgeLabel_, and setBadge dereferences it, so setBadge depends on
        // this loop having run in the constructor.
        if (title == QLatin1String("Lumetta")) {
            connect(button, &QToolButton::clicked, this, &HomeScreen::launchRequested);
            badgeLabel_ = new QLabel(button);
            badgeLabel_->setObjectName(QStringLiteral("lumettaBadge"));
            badgeLabel_->setAccessibleName(badgeLabel_->objectName());
            badgeLabel_->setAlignment(Qt::AlignCenter);
            badgeLabel_->setStyleSheet(QStringLiteral("background: #ff3b30; color: white; border-radius: "
                                                      "10px; font-weight: bold; padding: 0 5px;"));
            badgeLabel_->setMinimumSize(20, 20);
            badgeLabel_->hide();
        } else
            connect(button, &QToolButton::clicked, this, [this, title] { Q_EMIT appRequested(title); });
    }
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(20, 24, 20, 24);
    page->addLayout(grid);
    page->addStretch(1);
}

void HomeScreen::setBadge(int number)
{
    // Negative counts clamp to 0; for example, -3 shows "0" and the label stays hidden below.
    badge_ = std::max(number, 0);
    badgeLabel_->setText(QString::number(badge_));
    // The label is resized to its new text before it is placed, so the x position below uses the
    // current width. With a 72-wide button and a label at its 20-pixel minimum, the label lands at
    // x 52.
    badgeLabel_->adjustSize();
    // Over the icon's top right corner.
    badgeLabel_->move(badgeLabel_->parentWidget()->width() - badgeLabel_->width(), 0);
    badgeLabel_->setVisible(badge_ > 0);
}

} // namespace lumetta::device
