#pragma once

#include <QWidget>
#include <deque>
#include <nlohmann/json.hpp>

namespace lumetta::device {

class PhoneAlert;

// Shows the companion application's prompt records (DevicePrompts' "prompt" event lines) as the
// phone's own dialogs, one at a time: a record is
//   {"name": "notificationAuthorization" | "review" | "trackingAuthorization"
//            | "remoteNotificationsRegistration", "parameters": {...}}
// and the dialog gives a readable title and a message with the answer the device gave (granted
// or not, the tracking status). Records arriving while one shows wait in order; "OK" closes the
// shown one and brings the next. An unknown name shows the name itself.
// Accessible names: "promptDialog" (the alert), "alertTitle", "alertMessage", "promptOkButton".
// Main thread only; lives over `phone` (its parent).
class PromptDialog final : public QObject {
    Q_OBJECT
public:
    explicit PromptDialog(QWidget* phone);

    void show(const nlohmann::json& record);

    bool isShowing() const;
    std::size_t pending() const { return queue_.size(); } // waiting behind the shown one
    QString title() const;
    QString message() const;

    struct Text {
        QString title;
        QString message;
    };
    static Text textFor(const nlohmann::json& record);

Q_SIGNALS:
    // The user closed a prompt.
    void closed();

private:
    void showNext();

    PhoneAlert* alert_;
    std::deque<nlohmann::json> queue_;
    bool showing_ = false;
};

} // namespace lumetta::device
