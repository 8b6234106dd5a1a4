#pragma once

#include "osk/wayland/ShmBuffer.h"

#include <QImage>
#include <QObject>
#include <QRegion>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

struct wl_surface;
struct wl_callback;
struct wl_output;
struct zwlr_layer_surface_v1;

namespace lumetta::osk {

class WaylandDisplay;

// The keyboard's surface: a layer-shell surface on the top layer, anchored to the bottom edge at
// full width, `height` tall, reserving its height (exclusive zone) so windows shrink above it.
//
// Drawing is damage driven: damage() collects the changed regions (logical pixels); at most one
// frame is in flight (the next waits for the compositor's frame callback), drawn into whichever of
// two shm buffers the compositor has released, repainting in it what changed since that buffer
// was last drawn, and damaging only what changed since the last frame. `painter` paints the
// region asked for (cleared to transparent), in logical coordinates (the target's device pixel
// ratio is the surface's scale).
//
// The scale follows the compositor: its preferred buffer scale where it says one (surfaces of
// version 6), else the largest scale of the outputs the surface is on, `scale` until it enters
// one. When it changes, the buffers are made again at the new scale and the whole surface is
// redrawn; the new scale is set in the same commit as the first buffer drawn at it, so no buffer
// is ever shown at a scale it was not drawn for.
//
// Destroying it unmaps the keyboard. Main thread only; `display` outlives it.
class LayerSurface final : public QObject {
    Q_OBJECT
public:
    using Painter = std::function<void(QImage& target, const QRegion& region)>;

    LayerSurface(WaylandDisplay& display, int height, int scale, Painter painter);
    ~LayerSurface() override;

    void setHeight(int height);
    int height() const { return height_; }
    // The size the compositor gave (logical); empty before the first configure.
    QSize size() const { return size_; }
    wl_surface* surface() const { return surface_; }
    int scale() const { return scale_; }
    // The last buffer attached, in device pixels, and the scale committed with it.
    QSize attachedBufferSize() const { return attachedSize_; }
    int attachedScale() const { return attachedScale_; }

    void damage(const QRegion& region);
    // Frames committed so far (each attaches a buffer).
    int framesCommitted() const { return frames_; }

Q_SIGNALS:
    // The compositor gave the surface its size (first, or changed).
    void resized(QSize size);
    // The compositor closed the surface (its output went away).
    void closed();
    void frameCommitted();
    // The surface's scale changed; its next frame is drawn at `scale`.
    void scaleChanged(int scale);

private:
    static void configure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial,
        std::uint32_t width, std::uint32_t height);
    static void closedByCompositor(void* data, zwlr_layer_surface_v1* surface);
    static void frameDone(void* data, wl_callback* callback, std::uint32_t time);
    static void entered(void* data, wl_surface* surface, wl_output* output);
    static void left(void* data, wl_surface* surface, wl_output* output);
    static void preferredScale(void* data, wl_surface* surface, std::int32_t factor);
    static void preferredTransform(void* data, wl_surface* surface, std::uint32_t transform);
    void updateScale();
    void scheduleDraw();
    void draw();
    ShmBuffer* freeBuffer();

    WaylandDisplay& display_;
    Painter painter_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    wl_callback* frameCallback_ = nullptr;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
    QRegion pending_; // changed since the last frame
    QSize size_;
    int height_ = 0;
    int scale_ = 1;
    std::vector<wl_output*> outputs_; // the outputs the surface is on
    int preferredScale_ = 0; // 0: the compositor has not said
    QSize attachedSize_;
    int attachedScale_ = 1; // the buffer scale the compositor has for this surface
    int frames_ = 0;
    bool drawScheduled_ = false;
};

} // namespace lumetta::osk
