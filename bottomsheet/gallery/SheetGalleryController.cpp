/*
 * Builds a gallery screen whose buttons each present a different bottom sheet over it: one with
 * two resting heights, a navigation sheet that follows the page on top, and one that turns down
 * dismissal by drag or tap. Every page is a GalleryPage whose PageView reports the page's height
 * as its size hint; an optional callback adds buttons while the view loads. The two custom-style
 * sheets get their transitioning delegate as a raw pointer, so the controller keeps each delegate
 * in a member. The refusing sheet's delegate reports back to this controller, which answers every
 * dismissal request with no and counts each cancelled one.
 */
#include "bottomsheet/gallery/SheetGalleryController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumetta {

// Every button gets one of these as both object name and accessible name, so tests can find it.
const QString SheetGalleryController::twoHeightsButtonName = QStringLiteral("sheet_gallery_two_heights");
const QString SheetGalleryController::navigationButtonName = QStringLiteral("sheet_gallery_navigation");
const QString SheetGalleryController::refusingButtonName = QStringLiteral("sheet_gallery_refusing");
const QString SheetGalleryController::pushButtonName = QStringLiteral("sheet_gallery_push");
const QString SheetGalleryController::closeButtonName = QStringLiteral("sheet_gallery_close");

namespace {

// A page's view that asks for a given height, so a sheet sized to it knows what it needs. It
// paints no background: the sheet's shows through.
class PageView : public QWidget {
public:
    explicit PageView(int height)
        : height_(height)
    {
    }
    // The width of 390 matches the gallery window's width in main; the height is what the sheet
    // reads.
    QSize sizeHint() const override { return { 390, height_ }; }

private:
    int height_;
};

QPushButton* addButton(QVBoxLayout* layout, const QString& text, const QString& name)
{
    // Adding the button to the layout reparents it to the layout's widget, which then owns it.
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAccessibleName(name);
    layout->addWidget(button);
    return button;
}

// One page shown in a sheet: a title, a line of text and optional buttons added by its maker.
class GalleryPage : public ViewController {
public:
    // The title goes through setTitle, and the heading reads it back when the view loads.
    GalleryPage(
        QString title, QString text, int height, std::function<void(GalleryPage&, QVBoxLayout*)> extras = {})
        : text_(std::move(text))
        , height_(height)
        , extras_(std::move(extras))
    {
        setTitle(title);
    }

protected:
    void loadView() override
    {
        auto view = std::make_unique<PageView>(height_);
        auto* layout = new QVBoxLayout(view.get());
        layout->setContentsMargins(20, 12, 20, 12);
        auto* heading = new QLabel(title());
        QFont font = heading->font();
        font.setBold(true);
        // The heading is 1.3 times the default size, in bold.
        font.setPointSizeF(font.pointSizeF() * 1.3);
        heading->setFont(font);
        layout->addWidget(heading);
        layout->addWidget(new QLabel(text_));
        // Extras come after the heading and text and before the stretch, so added buttons sit
        // below the text and everything stays at the top.
        if (extras_)
            extras_(*this, layout);
        layout->addStretch(1);
        setView(std::move(view));
    }

private:
    QString text_;
    int height_;
    std::function<void(GalleryPage&, QVBoxLayout*)> extras_;
};

} // namespace

SheetGalleryController::SheetGalleryController()
{
    setTitle(QStringLiteral("Bottom sheet"));
}

SheetGalleryController::~SheetGalleryController() = default;

void SheetGalleryController::loadView()
{
    auto view = std::make_unique<QWidget>();
    // The gallery's own view fills its background, unlike PageView, which lets the sheet's show
    // through.
    view->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(24, 48, 24, 24);
    layout->addWidget(new QLabel(title()));
    connect(addButton(layout, QStringLiteral("Two heights"), twoHeightsButtonName), &QPushButton::clicked,
        this, [this] { presentTwoHeights(); });
    connect(addButton(layout, QStringLiteral("Navigation"), navigationButtonName), &QPushButton::clicked,
        this, [this] { presentNavigation(); });
    connect(addButton(layout, QStringLiteral("Refuses dismissal"), refusingButtonName), &QPushButton::clicked,
        this, [this] { presentRefusing(); });
    layout->addStretch(1);
    setView(std::move(view));
}

void SheetGalleryController::presentTwoHeights(bool animated)
{
    // The delegate is stored because the page receives only get(); the member keeps it alive after
    // this call returns.
    twoHeightsDelegate_
        = std::make_unique<BottomSheetTransitioningDelegate>(std::vector<double> { lowHeight, highHeight }, 0,
            BottomSheetView::HandleBackground::color(Qt::white), std::nullopt, nullptr, nullptr, true, true);
    auto page = std::make_unique<GalleryPage>(QStringLiteral("Two heights"),
        QStringLiteral("Drag up to the taller height, down to dismiss."), static_cast<int>(lowHeight));
    page->setModalPresentationStyle(ModalPresentationStyle::custom);
    page->setTransitioningDelegate(twoHeightsDelegate_.get());
    present(std::move(page), animated);
}

void SheetGalleryController::presentNavigation(bool animated)
{
    auto root = std::make_unique<GalleryPage>(QStringLiteral("Navigation"),
        QStringLiteral("The sheet follows the page on top."), navigationRootHeight,
        [](GalleryPage& page, QVBoxLayout* layout) {
            // The connection's context is the page, so it ends when the page is destroyed. The
            // null checks also cover a page that is not inside a navigation controller.
            QPointer<GalleryPage> pageRef(&page);
            QObject::connect(addButton(layout, QStringLiteral("Push a taller page"), pushButtonName),
                &QPushButton::clicked, &page, [pageRef] {
                    if (pageRef.isNull() || pageRef->navigationController() == nullptr)
                        return;
                    // The pushed page asks for 400 against the root's 200.
                    pageRef->navigationController()->pushViewController(
                        std::make_unique<GalleryPage>(QStringLiteral("Taller page"),
                            QStringLiteral("200 points taller; Back returns."), navigationPushedHeight),
                        true);
                });
        });
    // The navigation controller is presented directly; no stored delegate is needed here.
    present(std::make_unique<BottomSheetNavigationController>(std::move(root),
                BottomSheetView::HandleBackground::visualEffect({}), std::nullopt, true, true),
        animated);
}

void SheetGalleryController::presentRefusing(bool animated)
{
    // Unlike the two-heights sheet, this one has a single height and names this controller as its
    // presentation-controller delegate. The cast reaches the private base, which is allowed inside
    // the class.
    refusingDelegate_ = std::make_unique<BottomSheetTransitioningDelegate>(std::vector<double> { lowHeight },
        0, BottomSheetView::HandleBackground::color(Qt::white), std::nullopt,
        static_cast<BottomSheetPresentationControllerDelegate*>(this), nullptr, true, true);
    auto page = std::make_unique<GalleryPage>(QStringLiteral("Refuses dismissal"),
        QStringLiteral("Drags and taps spring back; Close dismisses."), static_cast<int>(lowHeight),
        [](GalleryPage& shown, QVBoxLayout* layout) {
            QPointer<GalleryPage> pageRef(&shown);
            QObject::connect(addButton(layout, QStringLiteral("Close"), closeButtonName),
                &QPushButton::clicked, &shown, [pageRef] {
                    // Dismissing by code is the only way out, since the delegate turns down drags
                    // and taps.
                    if (!pageRef.isNull())
                        pageRef->dismiss(true);
                });
        });
    page->setModalPresentationStyle(ModalPresentationStyle::custom);
    page->setTransitioningDelegate(refusingDelegate_.get());
    present(std::move(page), animated);
}

bool SheetGalleryController::bottomSheetPresentationControllerShouldDismiss(
    BottomSheetPresentationController&, DismissAction)
{
    // Every dismiss action is turned down, whichever action it is.
    return false;
}

void SheetGalleryController::bottomSheetPresentationControllerDidCancelDismiss(
    BottomSheetPresentationController&, DismissAction)
{
    // Read back through refusedDismissals().
    ++refusedDismissals_;
}

} // namespace lumetta
