/*
 * Turns prompt records into phone alerts shown one at a time. show() appends a record to queue_
 * and calls showNext() only when nothing is up. showNext() takes the front record, converts it
 * through textFor() and presents it, setting showing_. The OK handler hides the alert, clears
 * showing_, emits closed() and calls showNext() again, so queued records follow in arrival order.
 * title() and message() read the alert only while showing_ is set, and are empty otherwise.
 */
#include "device/phone/PromptDialog.h"

#include "device/phone/PhoneAlert.h"

namespace lumetta::device {

namespace {

// Returns the string at key, or an empty string when the value is not an object, lacks the key, or
// holds something other than a string there.
QString text(const nlohmann::json& object, const char* key)
{
    if (object.is_object() && object.contains(key) && object.at(key).is_string())
        return QString::fromStdString(object.at(key).get<std::string>());
    return {};
}

} // namespace

PromptDialog::PromptDialog(QWidget* phone)
    : QObject(phone)
    , alert_(new PhoneAlert(phone, QStringLiteral("promptDialog"),
          { { QStringLiteral("OK"), QStringLiteral("promptOkButton") } }))
{
    // Order matters: showing_ is cleared before showNext() runs, and closed() is emitted for the
    // prompt just dismissed before the next one, if any, is presented.
    connect(alert_->button(QStringLiteral("promptOkButton")), &QPushButton::clicked, this, [this] {
        alert_->hide();
        showing_ = false;
        Q_EMIT closed();
        showNext();
    });
}

PromptDialog::Text PromptDialog::textFor(const nlohmann::json& record)
{
    const QString name = text(record, "name");
    // A record without a "parameters" member gives an empty object, so the branches below read a
    // missing parameter as absent.
    const nlohmann::json parameters = record.is_object() && record.contains("parameters")
        ? record.at("parameters")
        : nlohmann::json::object();
    if (name == QLatin1String("notificationAuthorization")) {
        // A missing "granted" key defaults to false, which picks the “Don’t Allow” answer.
        const bool granted = parameters.is_object() && parameters.value("granted", false) == true;
        return { QStringLiteral("“Lumetta” Would Like to Send You Notifications"),
            granted
                ? QStringLiteral("Notifications may include alerts, sounds and icon badges.\nAnswer: Allow")
                : QStringLiteral(
                    "Notifications may include alerts, sounds and icon badges.\nAnswer: Don’t Allow") };
    }
    if (name == QLatin1String("review"))
        return { QStringLiteral("Enjoying Lumetta?"),
            QStringLiteral("Tap a star to rate it on the App Store.") };
    if (name == QLatin1String("trackingAuthorization")) {
        const QString status = text(parameters, "status");
        // Any status other than the three below, including a missing one, keeps “Not asked”; for
        // example, {"status":"denied"} gives the message “Answer: Ask App Not to Track”.
        QString answer = QStringLiteral("Not asked");
        if (status == QLatin1String("authorized"))
            answer = QStringLiteral("Allow");
        else if (status == QLatin1String("denied"))
            answer = QStringLiteral("Ask App Not to Track");
        else if (status == QLatin1String("restricted"))
            answer = QStringLiteral("Restricted on this phone");
        return { QStringLiteral(
                     "Allow “Lumetta” to track your activity across other companies’ apps and websites?"),
            QStringLiteral("Answer: ") + answer };
    }
    if (name == QLatin1String("remoteNotificationsRegistration"))
        return { QStringLiteral("Remote Notifications"),
            QStringLiteral("“Lumetta” registered for remote notifications.") };
    // An unknown name becomes the title with an empty message; an empty or absent name falls back
    // to “Prompt”.
    return { name.isEmpty() ? QStringLiteral("Prompt") : name, QString() };
}

void PromptDialog::show(const nlohmann::json& record)
{
    queue_.push_back(record);
    // While a prompt is up, the record only waits; the OK handler picks it up later.
    if (!isShowing())
        showNext();
}

void PromptDialog::showNext()
{
    if (queue_.empty())
        return;
    const Text shown = textFor(queue_.front());
    // The record is popped as it shows, so three records arriving in a row leave one on screen and
    // pending() at 2.
    queue_.pop_front();
    showing_ = true;
    alert_->present(shown.title, shown.message);
}

bool PromptDialog::isShowing() const
{
    return showing_;
}

QString PromptDialog::title() const
{
    return isShowing() ? alert_->title() : QString();
}

QString PromptDialog::message() const
{
    return isShowing() ? alert_->message() : QString();
}

} // namespace lumetta::device
