#pragma once

// The automation commands every Lumetta program answers: find, press and read controls by
// accessible name, send keys to the focused field, wait, and take screenshots. One command object
// in, one answer object out; a name means the same wherever it is accepted (the device adds
// commands of its own under other names):
//
//   {"cmd":"tap","name":N}                  {"ok":true}
//   {"cmd":"waitFor","name":N,"timeoutMs":T} {"ok":true} once N is visible (T defaults to 5000)
//   {"cmd":"wait","ms":N}                   {"ok":true} after N ms
//   {"cmd":"tree"}                          {"ok":true,"tree":[...]} (see accessibilityTree)
//   {"cmd":"text","name":N}                 {"ok":true,"text":...}: the control's text; with
//   {"cmd":"text","field":F}                "field", the host's text field F (Surface::fields);
//   {"cmd":"text"}                          with neither, the focused widget's
//   {"cmd":"keys","text":S}                 {"ok":true}: key presses and releases into the
//                                           focused text field, as a hardware keyboard sends
//                                           them, "\n" as Return
//   {"cmd":"screenshot","path":P}           {"ok":true,"path":P,"width":W,"height":H}: the
//                                           screen (Surface::screen) as a PNG
//
// Failures answer {"ok":false,"error":...}: "no visible control named \"N\"", "timed out after T
// ms waiting for \"N\"", "no focused text field", "no field \"F\"", "unknown command \"X\"",
// "missing \"name\"", "\"name\" must be a string", ... (see the .cpp for the full list).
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

// The text a text field holds (QLineEdit, QPlainTextEdit, QTextEdit); empty for other widgets.
QString fieldText(QWidget* field);

// What the commands look at, asked afresh at each command.
struct Surface {
    RootsProvider roots; // the windows, topmost first
    std::function<QWidget*()> screen = {}; // what a screenshot shows; unset: the topmost root
    std::function<QWidget*(std::string_view name)> fields = {}; // the host's named text fields
};

class AutomationCommands {
public:
    // Over the application's visible top-level windows.
    AutomationCommands();
    explicit AutomationCommands(RootsProvider roots);
    explicit AutomationCommands(Surface surface);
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
    void keys(const nlohmann::json& command, Answer answer);
    void screenshot(const nlohmann::json& command, Answer answer);

    Surface surface_;
    // Delayed steps hold this weakly and stop when the object is gone.
    std::shared_ptr<AutomationCommands*> self_;
};

} // namespace lumetta::automation
