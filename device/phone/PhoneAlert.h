#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <vector>

namespace lumetta::device {

// The phone's alert: a dimmed layer over the phone with a centred box holding a
// title, a message and one or more buttons. Not a separate window, so it shows (and can be
// screenshotted) on any platform, offscreen included. The caller connects the buttons and hides
// or deletes the alert. Accessible names: the alert's own (given), "alertTitle", "alertMessage",
// and each button's (given). Main thread only.
class PhoneAlert final : public QWidget {
    Q_OBJECT
public:
    struct Button {
        QString title;
        QString accessibleName;
    };

    PhoneAlert(QWidget* phone, const QString& accessibleName, std::vector<Button> buttons);

    // Shows the alert over the whole phone (the top-level window of the widget it was made for),
    // on top of everything.
    void present(const QString& title, const QString& message);

    QPushButton* button(const QString& accessibleName) const;
    QString title() const { return title_->text(); }
    QString message() const { return message_->text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QLabel* message_;
    std::vector<QPushButton*> buttons_;
};

} // namespace lumetta::device
