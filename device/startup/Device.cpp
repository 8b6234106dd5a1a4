/*
 * Connects the phone window to the device state, the application process, a URL socket and the
 * prompt watcher. User actions on the phone become state writes checked by report(). A successful
 * write returns through DeviceState::changed, and show() passes the snapshot to the phone, so the
 * phone shows what was written. URL requests from the socket are routed by openUrl() and answered
 * through their done callback. start() must run to listen on the socket; it also turns on feedback
 * recording and shows the stored state once.
 */
#include "device/startup/Device.h"

#include "device/phone/NotesApp.h"
#include "platform/typing/UrlRouter.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace lumetta::device {
namespace {

bool startsWithIgnoringCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

Device::Device()
    : Device(Options())
{
}

Device::Device(Options options)
    : options_(std::move(options))
    , records_(DeviceRecords::current())
    , phone_(std::make_unique<PhoneWindow>())
    , urlServer_([this](QString url, QString, DeviceUrlServer::Reply done) {
        // A failure is printed to stderr before the reply goes back to the requester; the
        // request's second QString is not used here.
        openUrl(url, [done = std::move(done)](bool opened, const std::string& error) {
            if (!opened)
                std::fprintf(stderr, "lumetta-device: %s\n", error.c_str());
            done(opened, error);
        });
    })
{
    LumettaProcess::Options lumettaOptions;
    lumettaOptions.deviceSocketName = options_.urlSocketName;
    // Built in the body from the same socket name the URL server listens on.
    lumetta_ = std::make_unique<LumettaProcess>(std::move(lumettaOptions));

    connect(&state_, &DeviceState::changed, this, [this](const SystemSnapshot& snapshot) { show(snapshot); });
    connect(phone_.get(), &PhoneWindow::airplaneToggled, this,
        [this](bool on) { report(state_.setAirplane(on)); });
    connect(phone_.get(), &PhoneWindow::darkToggled, this, [this](bool on) { report(state_.setDark(on)); });
    connect(phone_.get(), &PhoneWindow::keyboardAddedRequested, this,
        [this](bool added) { report(state_.setKeyboardAdded(added)); });
    connect(phone_.get(), &PhoneWindow::fullAccessRequested, this,
        [this](bool on) { report(state_.setFullAccess(on)); });
    connect(phone_.get(), &PhoneWindow::launchRequested, this, [this] {
        lumetta_->launch([this](bool ok) {
            if (!ok)
                std::fprintf(
                    stderr, "lumetta-device: Lumetta did not start: %s\n", lumetta_->lastError().c_str());
        });
    });
    // A plain callback rather than a signal: switching keyboards writes which one is active.
    phone_->keyboardHost().onSwitchKeyboard
        = [this](bool lumettaActive) { report(state_.setLumettaActive(lumettaActive)); };
    connect(&prompts_, &PromptWatcher::promptRecorded, this,
        [this](const nlohmann::json& prompt) { phone_->showPrompt(prompt); });
}

Device::~Device() = default;

std::expected<void, std::string> Device::start()
{
    if (auto listening = urlServer_.listen(options_.urlSocketName); !listening)
        return std::unexpected("cannot open the device's URL socket: " + listening.error());
    // The device lists the haptics the keyboard and the application give.
    report(state_.setRecordFeedback(true));
    // Shows the stored state directly instead of waiting for changed().
    show(state_.read());
    return {};
}

void Device::report(const std::expected<void, std::string>& written) const
{
    // A successful write comes back through DeviceState::changed.
    if (!written)
        std::fprintf(
            stderr, "lumetta-device: cannot write the device's state: %s\n", written.error().c_str());
}

void Device::show(const SystemSnapshot& snapshot)
{
    phone_->setState(snapshot);
}

void Device::openUrl(const QString& url, OpenDone done)
{
    // Matched ignoring case. Links with this prefix go to the application process and are answered
    // when it reports back.
    if (startsWithIgnoringCase(url, QStringLiteral("zylDeepLink:"))) {
        lumetta_->open(url, [this, done = std::move(done)](bool opened) {
            done(opened, opened ? std::string() : "Lumetta did not open the link: " + lumetta_->lastError());
        });
        return;
    }
    if (startsWithIgnoringCase(url, UrlRouter::openSettingsUrlString())) {
        phone_->showLumettaAppPage();
        // The reply comes on a later event-loop turn, so the caller never gets this answer inside
        // openUrl().
        QTimer::singleShot(0, this, [done = std::move(done)] { done(true, {}); });
        return;
    }
    // Any other URL fails, with a message that quotes it.
    QTimer::singleShot(0, this, [url, done = std::move(done)] {
        done(false, "nothing on the device opens \"" + url.toStdString() + "\"");
    });
}

QWidget* Device::field(std::string_view name) const
{
    // Maps a field name to a Notes widget; any other name gives nullptr.
    if (name == "notes")
        return phone_->notesApp().notes();
    if (name == "notesLine")
        return phone_->notesApp().line();
    if (name == "notesPasscode")
        return phone_->notesApp().passcode();
    return nullptr;
}

void Device::showNotes()
{
    phone_->showApp(QStringLiteral("Notes"));
}

std::vector<QWidget*> Device::screenRoots() const
{
    // Popups first: they are on top of the phone.
    std::vector<QWidget*> roots;
    // Visible top-level windows other than the phone come first and the phone last; with no
    // popups, the result is just the phone.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != phone_.get() && window->isVisible())
            roots.push_back(window);
    }
    roots.push_back(phone_.get());
    return roots;
}

} // namespace lumetta::device
