#pragma once

#include "device/automation/DeviceControls.h"
#include "device/automation/HeadlessSession.h"
#include "device/system/SystemSnapshot.h"
#include "platform/automation/AutomationCommands.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta::device {

// The headless device's commands, each answering one JSON object. Its own:
//   system {"set": {...}}            → {"ok":true,"system":{keyboardAdded, fullAccess, activeKeyboard,
//                                        airplane, appearance, badge}}
//   focus {"field": "notes"|"notesLine"|"notesPasscode"}, select {"field","start","length"}
//   type {"text"}                     through the keyboard on screen, key by key
//   openUrl {"url"}, launch {"app":"Lumetta"}, push {"payload"}, records {"kind"}, quit
// and the screen's (automation::AutomationCommands, the same meaning as in every program) over
// the phone: tap, waitFor, wait, tree, text (with "field": one of the notes fields), keys,
// screenshot (the whole phone).
// A command carrying "app":"Lumetta" (other than launch) goes to the running Lumetta's automation
// socket instead; Lumetta answers the screen's commands. Errors are {"ok":false,"error":"…"}
// naming what was wrong; nothing throws. Main thread only; `device` outlives the commands.
class DeviceCommands {
public:
    DeviceCommands(DeviceControls& device, std::function<void()> quit);

    void run(const nlohmann::json& command, HeadlessSession::Reply reply);

private:
    void system(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void focus(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void type(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void select(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void openUrl(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void launch(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void push(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void records(const nlohmann::json& command, const HeadlessSession::Reply& reply);
    void toLumetta(const nlohmann::json& command, const HeadlessSession::Reply& reply);

    DeviceControls& device_;
    std::function<void()> quit_;
    automation::AutomationCommands screen_;
};

// The "system" answer's object for a snapshot.
nlohmann::json systemJson(const SystemSnapshot& snapshot);

} // namespace lumetta::device
