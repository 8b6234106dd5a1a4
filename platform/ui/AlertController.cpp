/*
 * Builds an alert or action sheet screen: a dimmed full-screen backdrop with a card that holds the
 * title, the message and one button per action. Actions are collected with addAction and become
 * buttons when loadView runs. Each button calls performAction with its index. performAction lets
 * through only the first valid tap, dismisses the alert and hands the chosen action's handler to
 * the dismissal's completion.
 */
#include "platform/ui/AlertController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumetta {

AlertController::AlertController(QString title, QString message, Style preferredStyle)
    : message_(std::move(message))
    , preferredStyle_(preferredStyle)
{
    setTitle(title);
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
}

void AlertController::addAction(AlertAction action)
{
    actions_.push_back(std::move(action));
}

void AlertController::performAction(std::size_t index)
{
    // An out-of-range index is ignored and leaves later taps possible; once any action is taken,
    // every later call returns here.
    if (actionTaken_ || index >= actions_.size())
        return;
    actionTaken_ = true;
    // The copy is owned by the completion closure rather than referring into actions_.
    AlertAction action = actions_[index];
    // The handler runs as the dismissal's completion, so after the alert goes away, and only if
    // the action has one.
    dismiss(true, [action = std::move(action)] {
        if (action.handler())
            action.handler()(action);
    });
}

void AlertController::loadView()
{
    auto backdrop = std::make_unique<QWidget>();
    backdrop->setObjectName(QStringLiteral("alertBackdrop"));
    backdrop->setAttribute(Qt::WA_StyledBackground, true);
    // Alpha 102 of 255 dims the screen behind to about 40 %.
    backdrop->setStyleSheet(QStringLiteral("#alertBackdrop { background-color: rgba(0, 0, 0, 102); }"));

    auto* outer = new QVBoxLayout(backdrop.get());
    auto* card = new QWidget(backdrop.get());
    card->setObjectName(QStringLiteral("alertCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(
        QStringLiteral("#alertCard { background-color: rgb(242, 242, 247); border-radius: 14px; }"));
    card->setMaximumWidth(300);
    outer->addStretch(1);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    // An action sheet gets no second stretch, so its card is pushed to the bottom; an alert's card
    // is centred between two stretches.
    if (preferredStyle_ == Style::alert)
        outer->addStretch(1);

    auto* layout = new QVBoxLayout(card);
    auto* titleLabel = new QLabel(title(), card);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    // An empty title or message hides its label instead of leaving a blank line.
    titleLabel->setVisible(!title().isEmpty());
    auto* messageLabel = new QLabel(message_, card);
    messageLabel->setObjectName(QStringLiteral("alertMessage"));
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setVisible(!message_.isEmpty());
    layout->addWidget(titleLabel);
    layout->addWidget(messageLabel);

    // Two actions sit side by side in an alert; otherwise they stack.
    QBoxLayout* buttons = (preferredStyle_ == Style::alert && actions_.size() == 2)
        ? static_cast<QBoxLayout*>(new QHBoxLayout)
        : static_cast<QBoxLayout*>(new QVBoxLayout);
    layout->addLayout(buttons);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const AlertAction& action = actions_[i];
        auto* button = new QPushButton(action.title(), card);
        // Named alertAction0, alertAction1 and so on in addAction order, so buttons can be found
        // by index.
        button->setObjectName(QStringLiteral("alertAction%1").arg(i));
        button->setFlat(true);
        QFont font = button->font();
        font.setBold(action.style() == AlertAction::Style::cancel);
        button->setFont(font);
        if (action.style() == AlertAction::Style::destructive)
            button->setStyleSheet(QStringLiteral("color: rgb(255, 59, 48);"));
        // The index is captured, not the action; with this as context the connection goes away
        // when the controller is destroyed.
        connect(button, &QPushButton::clicked, this, [this, i] { performAction(i); });
        buttons->addWidget(button);
    }
    // Buttons reflect actions_ as it stands now; an action added after the view loads gets no
    // button.
    setView(std::move(backdrop));
}

} // namespace lumetta
