/*
 * Owns the keyboard's layer-shell surface and turns the damage it collects into committed shm
 * frames. The constructor sets the anchor, size and exclusive zone, then commits with no buffer so
 * the compositor sends a configure, where configure() fixes the size. damage(), configure() and
 * updateScale() add to pending_ and to each buffer's stale region. scheduleDraw() defers draw() to
 * the next event-loop pass unless a pass is already queued or a frame is in flight. draw() paints
 * a released buffer through the painter, commits it with a frame callback, and frameDone() starts
 * the next draw when damage is waiting.
 */
#include "osk/wayland/LayerSurface.h"

#include "osk/wayland/WaylandDisplay.h"
#define namespace namespace_ // the generated header names a parameter with a C++ keyword
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <wayland-client.h>

namespace lumetta::osk {

LayerSurface::LayerSurface(WaylandDisplay& display, int height, int scale, Painter painter)
    : display_(display)
    , painter_(std::move(painter))
    , height_(height)
    , scale_(scale)
{
    surface_ = wl_compositor_create_surface(display.compositor());
    // A null output lets the compositor choose the output.
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(
        display.layerShell(), surface_, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_TOP, "lumetta-osk");
    // Static because the listener must outlive the proxy; `this` travels as the data pointer.
    static const zwlr_layer_surface_v1_listener listener { &LayerSurface::configure,
        &LayerSurface::closedByCompositor };
    zwlr_layer_surface_v1_add_listener(layerSurface_, &listener, this);
    zwlr_layer_surface_v1_set_anchor(layerSurface_,
        ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT
            | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Width 0 together with the left and right anchors lets the compositor stretch the surface to
    // the output's full width.
    zwlr_layer_surface_v1_set_size(layerSurface_, 0, static_cast<std::uint32_t>(height_));
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, height_);
    // Newer wl_surface headers add two events to the listener, and each slot must be filled when
    // the bound version can send them.
    static const wl_surface_listener surfaceListener {
        &LayerSurface::entered,
        &LayerSurface::left,
#ifdef WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION
        &LayerSurface::preferredScale,
        &LayerSurface::preferredTransform,
#endif
    };
    wl_surface_add_listener(surface_, &surfaceListener, this);
    connect(&display_, &WaylandDisplay::outputScaleChanged, this, &LayerSurface::updateScale);
    // Only drops the pointer, so updateScale() never asks the display for an output that is gone.
    connect(&display_, &WaylandDisplay::outputRemoved, this,
        [this](wl_output* output) { std::erase(outputs_, output); });
    // The first commit carries no buffer: it asks for the configure.
    wl_surface_commit(surface_);
    display_.flush();
}

LayerSurface::~LayerSurface()
{
    // Destroyed first so frameDone() cannot run on this object after it is gone.
    if (frameCallback_)
        wl_callback_destroy(frameCallback_);
    buffers_.clear();
    zwlr_layer_surface_v1_destroy(layerSurface_);
    wl_surface_destroy(surface_);
    display_.flush();
}

// The new size reaches size_ only through the configure that the commit brings, not here.
void LayerSurface::setHeight(int height)
{
    if (height == height_)
        return;
    height_ = height;
    zwlr_layer_surface_v1_set_size(layerSurface_, 0, static_cast<std::uint32_t>(height_));
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, height_);
    wl_surface_commit(surface_);
    display_.flush();
}

void LayerSurface::configure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial,
    std::uint32_t width, std::uint32_t height)
{
    auto* self = static_cast<LayerSurface*>(data);
    // Acked at once, even when the size is unchanged, because the compositor waits for the ack.
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    // A height of 0 leaves the choice to the client, so height_ is used; for example, 720×0 with
    // height_ 300 gives 720×300.
    const QSize size(static_cast<int>(width), static_cast<int>(height == 0 ? self->height_ : height));
    if (size == self->size_)
        return;
    self->size_ = size;
    // Buffers of the old size go; the compositor keeps showing the last one until the next frame.
    self->buffers_.clear();
    self->pending_ = QRegion(QRect(QPoint(), size));
    Q_EMIT self->resized(size);
    self->scheduleDraw();
}

void LayerSurface::closedByCompositor(void* data, zwlr_layer_surface_v1*)
{
    Q_EMIT static_cast<LayerSurface*>(data)->closed();
}

void LayerSurface::damage(const QRegion& region)
{
    // Damage outside the surface is dropped, and a region with nothing left inside schedules no
    // draw.
    const QRegion inside = region & QRect(QPoint(), size_);
    if (inside.isEmpty())
        return;
    pending_ += inside;
    // Each buffer collects what changed since it was last drawn, so a buffer coming back from the
    // compositor repaints only that.
    for (auto& buffer : buffers_)
        buffer->stale() += inside;
    scheduleDraw();
}

void LayerSurface::scheduleDraw()
{
    // A queued pass or a frame in flight covers the new damage; frameDone() or a buffer release
    // schedules again.
    if (drawScheduled_ || frameCallback_ != nullptr)
        return;
    drawScheduled_ = true;
    // Coalesces the damage of one pass of the event loop into one frame.
    QTimer::singleShot(0, this, [this] {
        drawScheduled_ = false;
        draw();
    });
}

ShmBuffer* LayerSurface::freeBuffer()
{
    for (auto& buffer : buffers_) {
        if (!buffer->busy())
            return buffer.get();
    }
    // At most two buffers exist; with both busy, the release callback below resumes drawing.
    if (buffers_.size() >= 2)
        return nullptr; // both with the compositor: draw when one comes back
    // Device pixels: 720×300 logical at scale 2 gives a 1440×600 buffer.
    auto created = ShmBuffer::create(display_.shm(), size_ * scale_);
    if (!created) {
        std::fprintf(stderr, "lumetta-osk: cannot make a buffer: %s\n", created.error().c_str());
        return nullptr;
    }
    (*created)->stale() = QRegion(QRect(QPoint(), size_));
    (*created)->onRelease = [this] {
        if (!pending_.isEmpty())
            scheduleDraw();
    };
    buffers_.push_back(std::move(*created));
    return buffers_.back().get();
}

void LayerSurface::draw()
{
    // Returns when no configure has come yet, a frame is still out, or nothing changed.
    if (size_.isEmpty() || frameCallback_ != nullptr || pending_.isEmpty())
        return;
    ShmBuffer* buffer = freeBuffer();
    if (buffer == nullptr)
        return;
    QImage& image = buffer->image();
    // Buffers are all of the current scale (a change drops the others).
    image.setDevicePixelRatio(scale_);
    // Copied before stale() is cleared, so the clear and the painter see the same region.
    const QRegion region = buffer->stale();
    {
        QPainter painter(&image);
        // Source mode writes the transparent pixels over the old ones instead of blending into
        // them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : region)
            painter.fillRect(rect, Qt::transparent);
    }
    painter_(image, region);
    buffer->stale() = QRegion();

    // The new scale goes out in the same commit as the first buffer drawn at it.
    if (attachedScale_ != scale_)
        wl_surface_set_buffer_scale(surface_, scale_);
    wl_surface_attach(surface_, buffer->buffer(), 0, 0);
    attachedScale_ = scale_;
    attachedSize_ = buffer->size();
    for (const QRect& rect : pending_) {
        // Damage is given in buffer pixels: the logical rect (10, 20, 30×40) at scale 2 becomes
        // (20, 40, 60×80).
        wl_surface_damage_buffer(
            surface_, rect.x() * scale_, rect.y() * scale_, rect.width() * scale_, rect.height() * scale_);
    }
    pending_ = QRegion();
    static const wl_callback_listener listener { &LayerSurface::frameDone };
    // Requested before the commit so the callback belongs to this frame.
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &listener, this);
    wl_surface_commit(surface_);
    // Marked after the commit; the buffer stays busy until the compositor releases it.
    buffer->markAttached();
    ++frames_;
    display_.flush();
    Q_EMIT frameCommitted();
}

void LayerSurface::frameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* self = static_cast<LayerSurface*>(data);
    wl_callback_destroy(callback);
    self->frameCallback_ = nullptr;
    if (!self->pending_.isEmpty())
        self->scheduleDraw();
}

void LayerSurface::entered(void* data, wl_surface*, wl_output* output)
{
    auto* self = static_cast<LayerSurface*>(data);
    if (std::ranges::find(self->outputs_, output) == self->outputs_.end())
        self->outputs_.push_back(output);
    self->updateScale();
}

void LayerSurface::left(void* data, wl_surface*, wl_output* output)
{
    auto* self = static_cast<LayerSurface*>(data);
    std::erase(self->outputs_, output);
    self->updateScale();
}

void LayerSurface::preferredScale(void* data, wl_surface*, std::int32_t factor)
{
    auto* self = static_cast<LayerSurface*>(data);
    // Clamped to at least 1, so once the compositor has said a scale, the outputs' scales are no
    // longer used.
    self->preferredScale_ = std::max(1, factor);
    self->updateScale();
}

void LayerSurface::preferredTransform(void*, wl_surface*, std::uint32_t) { }

void LayerSurface::updateScale()
{
    int scale = preferredScale_;
    if (scale == 0) {
        // The largest wins: outputs at scales 1 and 2 give 2.
        for (wl_output* output : outputs_)
            scale = std::max(scale, display_.scaleOf(output));
    }
    // Between outputs (none entered yet, the last one left, or one that has not yet said its
    // scale): keep what we have.
    if (scale == 0 || scale == scale_)
        return;
    scale_ = scale;
    // The buffers of the old scale go; the compositor keeps showing the last one (at its own
    // scale) until the first frame at the new scale replaces both together.
    buffers_.clear();
    pending_ = QRegion(QRect(QPoint(), size_));
    Q_EMIT scaleChanged(scale_);
    scheduleDraw();
}

} // namespace lumetta::osk
