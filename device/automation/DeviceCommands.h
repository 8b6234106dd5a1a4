#pragma once

#include "device/automation/HeadlessSession.h"
#include "device/system/DeviceState.h"
#include "platform/automation/AutomationCommands.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta::device {

class Device;

// The headless device's commands, each answering one JSON object:
//   system {"set": {...}}            → {"ok":true,"system":{keyboardAdded, fullAccess, activeKeyboard,
//                                        airplane, appearance, badge}}
//   focus {"field": "notes"|"notesLine"|"notesPasscode"}, select {"field","start","length"}, text {"field"}
//   type {"text"}                     through the keyboard on screen, key by key
//   tap, waitFor, wait, tree, screenshot   over the phone (the screen's automation commands)
//   openUrl {"url"}, launch {"app":"Lumetta"}, push {"payload"}, records {"kind"}, quit
// A command carrying "app":"Lumetta" (other than launch) goes to the running Lumetta's automation
// socket instead. Errors are {"ok":false,"error":"…"} naming what was wrong; nothing throws.
// Main thread only; `device` outlives the commands.
class DeviceCommands {
public:
    DeviceCommands(Device& device, std::function<void()> quit);

    void run(const nlohmann::json& command, HeadlessSession::Reply reply);

private:
    void system(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void focus(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void type(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void select(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void text(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void openUrl(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void launch(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void push(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void records(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void toLumetta(const nlohmann::json& command, const HeadlessSession::Reply& reply);

    Device& device_;
    std::function<void()> quit_;
    automation::AutomationCommands screen_;
};

// The "system" answer's object for a snapshot.
nlohmann::json systemJson(const SystemSnapshot& snapshot);

} // namespace lumetta::device
