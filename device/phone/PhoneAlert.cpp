/*
 * Draws a dimming layer over its parent widget, with a 270-wide box centred in it. The box holds a
 * bold title, a message and one row of buttons, built in the given order. The alert starts hidden
 * and filters its parent's events, so each resize refits it to the parent. present() fills in the
 * texts, moves the alert up to the top-level window when its parent is not one already, and shows
 * it above its siblings.
 */
#include "device/phone/PhoneAlert.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumetta::device {

PhoneAlert::PhoneAlert(QWidget* phone, const QString& accessibleName, std::vector<Button> buttons)
    : QWidget(phone)
    , title_(new QLabel)
    , message_(new QLabel)
{
    setObjectName(accessibleName);
    setAccessibleName(accessibleName);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base); // set off from the dimmed phone in light and dark alike
    box->setFixedWidth(270);
    title_->setObjectName(QStringLiteral("alertTitle"));
    title_->setAccessibleName(title_->objectName());
    message_->setObjectName(QStringLiteral("alertMessage"));
    message_->setAccessibleName(message_->objectName());
    for (QLabel* label : { title_, message_ }) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
    }
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 18, 16, 12);
    column->addWidget(title_);
    column->addWidget(message_);
    auto* row = new QHBoxLayout;
    // Buttons are kept in the order given, so button() returns the first match when two share an
    // accessible name.
    for (const auto& choice : buttons) {
        auto* button = new QPushButton(choice.title, box);
        button->setObjectName(choice.accessibleName);
        button->setAccessibleName(choice.accessibleName);
        row->addWidget(button);
        buttons_.push_back(button);
    }
    column->addLayout(row);
    auto* centre = new QVBoxLayout(this);
    centre->addStretch(1);
    centre->addWidget(box, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    // The alert watches its parent only for Resize events; eventFilter below uses them to keep the
    // layer covering the parent.
    phone->installEventFilter(this);
    hide();
}

void PhoneAlert::present(const QString& title, const QString& message)
{
    title_->setText(title);
    message_->setText(message);
    // An empty message hides its label, so a title-only alert leaves no blank line in the box.
    message_->setVisible(!message.isEmpty());
    // Over the whole phone, not only the app that asks (its window is the phone once laid out).
    if (QWidget* phone = parentWidget()->window(); phone != parentWidget()) {
        parentWidget()->removeEventFilter(this);
        setParent(phone);
        phone->installEventFilter(this);
    }
    // The alert covers the parent's whole rect, so the dimming also blocks clicks on everything
    // under it.
    setGeometry(parentWidget()->rect());
    show();
    raise();
}

QPushButton* PhoneAlert::button(const QString& accessibleName) const
{
    for (QPushButton* button : buttons_) {
        if (button->accessibleName() == accessibleName)
            return button;
    }
    return nullptr;
}

bool PhoneAlert::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is always passed on, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void PhoneAlert::paintEvent(QPaintEvent*)
{
    // Black at alpha 100 of 255 dims the phone while keeping it visible through the layer.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 100));
}

} // namespace lumetta::device
