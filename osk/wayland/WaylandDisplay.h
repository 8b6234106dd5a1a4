#pragma once

#include <QObject>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct zwlr_layer_shell_v1;
struct zwp_input_method_manager_v2;
struct zwp_virtual_keyboard_manager_v1;

class QSocketNotifier;

// Signals carry outputs as the compositor's handles, never looked into by Qt.
Q_DECLARE_OPAQUE_POINTER(wl_output*)

namespace lumetta::osk {

// The connection to the Wayland compositor ($WAYLAND_DISPLAY) and the globals an on-screen
// keyboard needs: compositor, shm, the first seat, layer shell, input-method and
// virtual-keyboard managers, and the outputs (for their scale). connect() fails, naming what is
// missing, when the compositor lacks one of them.
//
// Events are dispatched from the Qt event loop once startDispatching() is called; when the
// compositor goes away (or a protocol error ends the connection), disconnected() is emitted once.
// Main thread only. Everything made from these globals must be destroyed before this.
class WaylandDisplay final : public QObject {
    Q_OBJECT
public:
    static std::expected<std::unique_ptr<WaylandDisplay>, std::string> connect();
    ~WaylandDisplay() override;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    wl_seat* seat() const { return seat_; }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    zwp_input_method_manager_v2* inputMethodManager() const { return inputMethodManager_; }
    zwp_virtual_keyboard_manager_v1* virtualKeyboardManager() const { return virtualKeyboardManager_; }
    // The largest scale of the outputs (1 when they say nothing).
    int outputScale() const;
    // The scale of one output; 0 until the output has described itself (or when it is gone).
    int scaleOf(const wl_output* output) const;

    // Needs the Qt application: reads the socket from the event loop, flushes before it sleeps.
    void startDispatching();
    // Sends what is queued; a failure (the compositor gone) ends the connection.
    void flush();

Q_SIGNALS:
    void disconnected(const QString& reason);
    // An output's scale became known or changed (once its new state is complete).
    void outputScaleChanged();
    // An output went away; `output` is destroyed once this returns.
    void outputRemoved(wl_output* output);

private:
    WaylandDisplay() = default;
    void lose(const QString& reason);

    struct Output {
        WaylandDisplay* display = nullptr;
        std::uint32_t name = 0;
        wl_output* output = nullptr;
        int scale = 0; // 0 until its first `done`
        int pendingScale = 1; // until the output's `done`
    };

    static void global(
        void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    static void globalRemove(void* data, wl_registry* registry, std::uint32_t name);
    static void outputScale(void* data, wl_output* output, std::int32_t factor);
    static void outputDone(void* data, wl_output* output);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zwp_input_method_manager_v2* inputMethodManager_ = nullptr;
    zwp_virtual_keyboard_manager_v1* virtualKeyboardManager_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    QSocketNotifier* notifier_ = nullptr; // owned through QObject
    bool lost_ = false;
};

} // namespace lumetta::osk
