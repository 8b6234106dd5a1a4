/*
 * Connects to the compositor, binds the globals an on-screen keyboard needs, tracks each output's
 * scale and pumps Wayland events through the Qt loop. connect() installs global() and
 * globalRemove() on the registry, does two roundtrips and then fails with a list of whatever
 * global is absent. Each output's scale is held by outputScale() until outputDone() commits it and
 * emits outputScaleChanged. After startDispatching(), a socket notifier dispatches readable
 * events, and the dispatcher's aboutToBlock dispatches pending ones and flushes. Any failure goes
 * through lose(), which sets lost_ so later dispatching and flushing do nothing, and emits
 * disconnected.
 */
#include "osk/wayland/WaylandDisplay.h"

#include "input-method-unstable-v2-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
// The macro renames the keyword only while that header is read; the #undef restores it for
// everything after.
#define namespace namespace_ // the generated header names a parameter with a C++ keyword
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <wayland-client.h>

namespace lumetta::osk {

namespace {

// Version 6 of surfaces tells the buffer scale the compositor prefers; only with a libwayland
// that knows that event.
#ifdef WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION
constexpr std::uint32_t maxCompositorVersion = 6;
#else
constexpr std::uint32_t maxCompositorVersion = 4;
#endif

// Binds at the lower of the offered version and the highest one handled here: a seat offered at 9
// is bound at 5, one offered at 3 at 3.
template <class T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface, std::uint32_t offered,
    std::uint32_t wanted)
{
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Output events other than scale and done carry nothing used here, but every slot of the listener
// needs a function.
void outputGeometry(
    void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t)
{
}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) { }
void outputName(void*, wl_output*, const char*) { }
void outputDescription(void*, wl_output*, const char*) { }

} // namespace

std::expected<std::unique_ptr<WaylandDisplay>, std::string> WaylandDisplay::connect()
{
    // On any early return the unique_ptr runs the destructor, which releases whatever was already
    // bound; it skips null handles.
    std::unique_ptr<WaylandDisplay> self(new WaylandDisplay);
    self->display_ = wl_display_connect(nullptr);
    if (self->display_ == nullptr)
        return std::unexpected(std::string("cannot connect to a Wayland compositor (WAYLAND_DISPLAY=")
            + (std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "unset")
            + "): " + std::strerror(errno));
    // Static, since libwayland keeps the listener's address for the registry's life; `self` is the
    // data through which the static callbacks reach this object.
    static const wl_registry_listener listener { &WaylandDisplay::global, &WaylandDisplay::globalRemove };
    self->registry_ = wl_display_get_registry(self->display_);
    wl_registry_add_listener(self->registry_, &listener, self.get());
    // Globals, then the outputs' first events (their scale).
    if (wl_display_roundtrip(self->display_) < 0 || wl_display_roundtrip(self->display_) < 0)
        return std::unexpected(std::string("the Wayland compositor closed the connection at start"));
    std::vector<std::string> missing;
    if (!self->compositor_)
        missing.push_back("wl_compositor");
    if (!self->shm_)
        missing.push_back("wl_shm");
    if (!self->seat_)
        missing.push_back("wl_seat");
    if (!self->layerShell_)
        missing.push_back("zwlr_layer_shell_v1");
    if (!self->inputMethodManager_)
        missing.push_back("zwp_input_method_manager_v2");
    if (!self->virtualKeyboardManager_)
        missing.push_back("zwp_virtual_keyboard_manager_v1");
    if (!missing.empty()) {
        std::string list;
        // Only names after the first get a separator: two absent globals read "wl_shm, wl_seat".
        for (const auto& name : missing)
            list += (list.empty() ? "" : ", ") + name;
        return std::unexpected("the Wayland compositor does not offer " + list
            + " (an on-screen keyboard needs a wlroots-based compositor such as sway or phoc)");
    }
    return self;
}

WaylandDisplay::~WaylandDisplay()
{
    // The notifier goes first so nothing reads the socket during teardown. Protocol objects are
    // destroyed before the display, and the flush sends their destroy requests before
    // disconnecting.
    delete notifier_;
    for (auto& output : outputs_)
        wl_output_destroy(output->output);
    if (virtualKeyboardManager_)
        zwp_virtual_keyboard_manager_v1_destroy(virtualKeyboardManager_);
    if (inputMethodManager_)
        zwp_input_method_manager_v2_destroy(inputMethodManager_);
    if (layerShell_)
        zwlr_layer_shell_v1_destroy(layerShell_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    if (display_) {
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }
}

void WaylandDisplay::global(
    void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* self = static_cast<WaylandDisplay*>(data);
    const std::string_view is(interface);
    // Only the first global of each kind is bound; a later one of the same kind, such as a second
    // seat, is ignored. Every output is bound.
    if (is == wl_compositor_interface.name && !self->compositor_) {
        self->compositor_
            = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, maxCompositorVersion);
    } else if (is == wl_shm_interface.name && !self->shm_)
        self->shm_ = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    else if (is == wl_seat_interface.name && !self->seat_)
        self->seat_ = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
    else if (is == zwlr_layer_shell_v1_interface.name && !self->layerShell_)
        self->layerShell_
            = bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 1);
    else if (is == zwp_input_method_manager_v2_interface.name && !self->inputMethodManager_)
        self->inputMethodManager_ = bind<zwp_input_method_manager_v2>(
            registry, name, &zwp_input_method_manager_v2_interface, version, 1);
    else if (is == zwp_virtual_keyboard_manager_v1_interface.name && !self->virtualKeyboardManager_)
        self->virtualKeyboardManager_ = bind<zwp_virtual_keyboard_manager_v1>(
            registry, name, &zwp_virtual_keyboard_manager_v1_interface, version, 1);
    else if (is == wl_output_interface.name) {
        // One static listener serves every output; each output's data is its own Output entry,
        // whose `display` leads back to this object.
        static const wl_output_listener listener { outputGeometry, outputMode, &WaylandDisplay::outputDone,
            &WaylandDisplay::outputScale, outputName, outputDescription };
        // Each entry lives on the heap, so the address given to libwayland stays valid while
        // outputs_ grows or shrinks.
        auto output = std::make_unique<Output>();
        output->display = self;
        output->name = name;
        output->output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        wl_output_add_listener(output->output, &listener, output.get());
        self->outputs_.push_back(std::move(output));
    }
}

void WaylandDisplay::globalRemove(void* data, wl_registry*, std::uint32_t name)
{
    // Outputs come and go (sway makes an output's global again when it is reconfigured).
    auto* self = static_cast<WaylandDisplay*>(data);
    // Only outputs are tracked for removal; the name of any other global finds nothing and
    // returns.
    const auto found
        = std::ranges::find_if(self->outputs_, [name](const auto& output) { return output->name == name; });
    if (found == self->outputs_.end())
        return;
    // The entry is moved out before erasing, so the handle is still alive while outputRemoved's
    // receivers run. It is destroyed only afterwards. The later outputScaleChanged lets listeners
    // see that the largest scale may have dropped.
    std::unique_ptr<Output> output = std::move(*found);
    self->outputs_.erase(found);
    Q_EMIT self->outputRemoved(output->output);
    wl_output_destroy(output->output);
    Q_EMIT self->outputScaleChanged();
}

void WaylandDisplay::outputScale(void* data, wl_output*, std::int32_t factor)
{
    // A factor below 1 counts as 1; it is only taken at the next `done`, so a half-described
    // output changes nothing.
    static_cast<Output*>(data)->pendingScale = std::max(1, factor);
}

void WaylandDisplay::outputDone(void* data, wl_output*)
{
    auto* output = static_cast<Output*>(data);
    // Only a real change is announced. The first `done` always is, since `scale` starts at 0 and
    // `pendingScale` is at least 1.
    if (output->pendingScale == output->scale)
        return;
    output->scale = output->pendingScale;
    Q_EMIT output->display->outputScaleChanged();
}

int WaylandDisplay::scaleOf(const wl_output* output) const
{
    for (const auto& known : outputs_) {
        if (known->output == output)
            return known->scale;
    }
    // An unknown or removed handle gives 0, like an output that has not sent `done` yet.
    return 0;
}

int WaylandDisplay::outputScale() const
{
    // Starting at 1 covers no outputs and outputs still at 0: scales 0, 2 and 1 give 2, and no
    // outputs give 1.
    int scale = 1;
    for (const auto& output : outputs_)
        scale = std::max(scale, output->scale);
    return scale;
}

void WaylandDisplay::startDispatching()
{
    notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // After a loss the display must not be dispatched again, so both handlers return at once.
        if (lost_)
            return;
        if (wl_display_dispatch(display_) < 0)
            lose(QStringLiteral("the Wayland compositor closed the connection"));
    });
    // Events read while handling others (roundtrips, Qt's own waits) are dispatched before the
    // loop sleeps, and requests are sent then.
    QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (lost_)
                return;
            // This only runs events already read into the queue; it does not read the socket, so
            // it cannot block before the loop sleeps.
            if (wl_display_dispatch_pending(display_) < 0)
                lose(QStringLiteral("the Wayland connection failed"));
            else
                flush();
        });
}

void WaylandDisplay::flush()
{
    if (lost_)
        return;
    // EAGAIN means the socket buffer is full; the requests stay queued for a later flush. Only
    // other errors end the connection.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN)
        lose(QStringLiteral("the Wayland compositor closed the connection"));
}

void WaylandDisplay::lose(const QString& reason)
{
    // Set first, so any dispatch or flush started by the disconnected signal's handlers returns at
    // once. The notifier is disabled so a socket that stays readable stops firing.
    lost_ = true;
    if (notifier_)
        notifier_->setEnabled(false);
    const int error = wl_display_get_error(display_);
    QString why = reason;
    // libwayland reports EPROTO when the compositor ended the connection with a protocol error.
    if (error == EPROTO)
        why += QStringLiteral(" (protocol error)");
    Q_EMIT disconnected(why);
}

} // namespace lumetta::osk
