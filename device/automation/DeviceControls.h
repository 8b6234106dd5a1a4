#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace lumetta::device {

class DeviceState;
class DeviceRecords;
class KeyboardHost;
class LumettaProcess;

// What the headless commands drive on the phone, implemented by the device put together
// (device/startup/Device). The commands hold a reference; the implementation outlives them.
// Main thread only.
class DeviceControls {
public:
    using OpenDone = std::function<void(bool opened, const std::string& error)>;

    virtual ~DeviceControls() = default;

    virtual DeviceState& state() = 0;
    virtual LumettaProcess& lumetta() = 0;
    virtual const DeviceRecords& records() const = 0;
    virtual KeyboardHost& keyboard() const = 0;

    // "notes", "notesLine" or "notesPasscode"; null for another name.
    virtual QWidget* field(std::string_view name) const = 0;
    // Brings the notes app (which holds the fields) to the front.
    virtual void showNotes() = 0;
    // What the screen commands look at, topmost first, and what a screenshot shows.
    virtual std::vector<QWidget*> screenRoots() const = 0;
    virtual QWidget* screen() const = 0;
    // Completes exactly once, on the main thread.
    virtual void openUrl(const QString& url, OpenDone done) = 0;
};

} // namespace lumetta::device
