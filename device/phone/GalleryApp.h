#pragma once

#include <QWidget>

namespace lumetta {
class SheetGalleryController;
class Window;
} // namespace lumetta

namespace lumetta::device {

// The component gallery: the bottom sheet's gallery page (SheetGalleryController) at the root of
// a screen window that fills the app, so its sheets present over the phone's app area.
// Accessible names: "GalleryApp", and the gallery's own (SheetGalleryController's constants).
// Main thread only.
class GalleryApp final : public QWidget {
    Q_OBJECT
public:
    explicit GalleryApp(QWidget* parent = nullptr);
    ~GalleryApp() override;

    SheetGalleryController* gallery() const { return gallery_; }
    Window* screen() const { return window_; }

private:
    Window* window_;
    SheetGalleryController* gallery_;
};

} // namespace lumetta::device
