/*
 * Lays out a status bar row with a bold clock label and two unfocusable check boxes, whose toggled
 * signals are forwarded as airplaneToggled and darkToggled. A timer aligned to the minute boundary
 * keeps the clock current. The setters change the boxes under a QSignalBlocker, so only user
 * clicks emit.
 */
#include "device/phone/StatusBar.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTime>

namespace lumetta::device {

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
    , time_(new QLabel(this))
    , airplane_(new QCheckBox(QStringLiteral("✈"), this))
    , appearance_(new QCheckBox(QStringLiteral("☾"), this))
{
    setObjectName(QStringLiteral("StatusBar"));
    setAccessibleName(objectName());
    setFixedHeight(height);
    time_->setObjectName(QStringLiteral("statusTime"));
    time_->setAccessibleName(time_->objectName());
    QFont bold = time_->font();
    bold.setBold(true);
    time_->setFont(bold);
    for (auto [box, name, tip] : { std::tuple { airplane_, "airplaneSwitch", "Airplane Mode" },
             std::tuple { appearance_, "appearanceSwitch", "Dark Appearance" } }) {
        box->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(box->objectName());
        box->setToolTip(QString::fromLatin1(tip));
        box->setFocusPolicy(Qt::NoFocus); // flipping a switch leaves the focused field (and keyboard) alone
    }
    connect(airplane_, &QCheckBox::toggled, this, &StatusBar::airplaneToggled);
    connect(appearance_, &QCheckBox::toggled, this, &StatusBar::darkToggled);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 8, 16, 4);
    row->addWidget(time_);
    row->addStretch(1);
    row->addWidget(airplane_);
    row->addWidget(appearance_);

    showTime();
    // First tick lands on the next minute boundary: at 10:41:45 the interval is 15 s, and the slot
    // then switches it to 60 s.
    clock_.setInterval(std::chrono::seconds(60) - std::chrono::seconds(QTime::currentTime().second()));
    connect(&clock_, &QTimer::timeout, this, [this] {
        showTime();
        clock_.setInterval(std::chrono::seconds(60));
    });
    clock_.start();
}

void StatusBar::showTime()
{
    time_->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void StatusBar::setAirplane(bool on)
{
    // Blocked so that showing the device's state does not echo back as a user request; setDark
    // does the same.
    const QSignalBlocker quiet(airplane_);
    airplane_->setChecked(on);
}

void StatusBar::setDark(bool on)
{
    const QSignalBlocker quiet(appearance_);
    appearance_->setChecked(on);
}

} // namespace lumetta::device
