#pragma once

#include "device/automation/DeviceControls.h"
#include "device/phone/PhoneWindow.h"
#include "device/system/DeviceRecords.h"
#include "device/system/DeviceState.h"
#include "device/system/DeviceUrlServer.h"
#include "device/system/LumettaProcess.h"
#include "device/system/PromptWatcher.h"

#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta::device {

// The phone put together: its state file, its window with the keyboard it hosts, its URL socket,
// the companion application's process and the records of that application's prompts. State flows
// one way: what the user asks (status bar, Settings, the globe key) is written to system.json, and
// every change of the file (ours or another process's) is shown by the phone.
//
// URLs: "zylDeepLink:" goes to Lumetta (started when needed), the phone-settings URL
// ("app-settings:") brings Settings to the front at Lumetta's page; nothing else opens.
// The device asks for feedback records ("recordFeedback") so its haptics can be listed.
//
// Main thread only.
class Device : public QObject, public DeviceControls {
    Q_OBJECT
public:
    struct Options {
        QString urlSocketName = DeviceUrlServer::defaultSocketName();
    };

    Device();
    explicit Device(Options options);
    ~Device() override;

    // Listens for URLs and shows the state the file holds. Fails when the URL socket cannot be
    // opened (another device runs for this user).
    std::expected<void, std::string> start();

    // Completes exactly once, on the main thread.
    void openUrl(const QString& url, OpenDone done) override;

    DeviceState& state() override { return state_; }
    LumettaProcess& lumetta() override { return *lumetta_; }
    const DeviceRecords& records() const override { return records_; }
    PhoneWindow* phoneWindow() const { return phone_.get(); }
    KeyboardHost& keyboard() const override { return phone_->keyboardHost(); }

    // "notes", "notesLine" or "notesPasscode"; null for another name.
    QWidget* field(std::string_view name) const override;
    void showNotes() override;
    // What automation looks at: the phone, and any menu or popup it opened as a window.
    std::vector<QWidget*> screenRoots() const override;
    // The whole phone: status bar, app and keyboard.
    QWidget* screen() const override { return phone_.get(); }

private:
    void show(const SystemSnapshot& snapshot);
    void report(const std::expected<void, std::string>& written) const;

    Options options_;
    DeviceState state_;
    DeviceRecords records_;
    std::unique_ptr<PhoneWindow> phone_;
    std::unique_ptr<LumettaProcess> lumetta_;
    DeviceUrlServer urlServer_;
    PromptWatcher prompts_;
};

} // namespace lumetta::device
