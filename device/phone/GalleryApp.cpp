/*
 * Builds the gallery app as a margin-free column holding one screen window, whose root view
 * controller is a new gallery page. The page's raw pointer is saved before ownership moves into
 * the window, because the unique_ptr is empty after the move; the window is then made key and
 * visible.
 */
#include "device/phone/GalleryApp.h"

#include "bottomsheet/gallery/SheetGalleryController.h"
#include "platform/ui/Window.h"

#include <QVBoxLayout>

namespace lumetta::device {

GalleryApp::GalleryApp(QWidget* parent)
    : QWidget(parent)
    , window_(new Window(this))
{
    setObjectName(QStringLiteral("GalleryApp"));
    setAccessibleName(objectName());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(window_);
    auto page = std::make_unique<SheetGalleryController>();
    gallery_ = page.get();
    window_->setRootViewController(std::move(page));
    window_->makeKeyAndVisible();
}

GalleryApp::~GalleryApp() = default;

} // namespace lumetta::device
