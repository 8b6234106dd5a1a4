#pragma once

// The automation commands every Lumetta program answers: find, press and read controls by
// accessible name, type into the focused field, wait, and take screenshots. One command object in,
// one answer object out:
//
//   {"cmd":"tap","name":N}                  {"ok":true}
//   {"cmd":"waitFor","name":N,"timeoutMs":T} {"ok":true} once N is visible (T defaults to 5000)
//   {"cmd":"wait","ms":N}                   {"ok":true} after N ms
//   {"cmd":"tree"}                          {"ok":true,"tree":[...]} (see accessibilityTree)
//   {"cmd":"text","name":N}                 {"ok":true,"text":...}; without "name": the focused
//                                           widget's text
//   {"cmd":"type","text":S}                 {"ok":true}: key presses and releases into the
//                                           focused text field, "\n" as Return
//   {"cmd":"screenshot","path":P}           {"ok":true,"path":P}: the topmost root as a PNG
//
// Failures answer {"ok":false,"error":...}: "no visible control named \"N\"", "timed out after T
// ms waiting for \"N\"", "no focused text field", "unknown command \"X\"", "missing \"name\"",
// "\"name\" must be a string", ... (see the .cpp for the full list).
//
// Waiting polls through MainQueue::main() (virtual time in tests, real time in programs).
//
// Main thread only. The answer callback runs exactly once, on the main thread, possibly before
// run() returns; answers still pending when the object is destroyed are dropped uncalled.

#include "platform/automation/AccessibilityQuery.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

namespace lumetta::automation {

using Answer = std::move_only_function<void(nlohmann::json answer)>;

class AutomationCommands {
public:
    // Over the application's visible top-level windows.
    AutomationCommands();
    // Over the roots `roots` returns at each command, topmost first (the device: its phone window).
    explicit AutomationCommands(RootsProvider roots);
    ~AutomationCommands();
    AutomationCommands(const AutomationCommands&) = delete;
    AutomationCommands& operator=(const AutomationCommands&) = delete;

    // True for the names above, so a host can answer its own commands and pass on the rest.
    static bool handles(std::string_view cmd);

    void run(const nlohmann::json& command, Answer answer);

    // How often waitFor looks again.
    static constexpr int pollIntervalMs = 50;

private:
    void tap(const nlohmann::json& command, Answer answer);
    void waitFor(const nlohmann::json& command, Answer answer);
    void poll(QString name, int waitedMs, int timeoutMs, Answer answer);
    void wait(const nlohmann::json& command, Answer answer);
    void text(const nlohmann::json& command, Answer answer);
    void type(const nlohmann::json& command, Answer answer);
    void screenshot(const nlohmann::json& command, Answer answer);

    RootsProvider roots_;
    // Delayed steps hold this weakly and stop when the object is gone.
    std::shared_ptr<AutomationCommands*> self_;
};

} // namespace lumetta::automation
