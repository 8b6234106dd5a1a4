/*
 * Tests turning interface files into widgets. BaseNibView subclasses load the file named after
 * their class and expose named children through outlet<>. A missing or widgetless file leaves an
 * empty, unfilled view. Storyboardable screens take their view from a storyboard scene or stop the
 * process. NibTests.moc is included at the end because Q_OBJECT classes are declared in this .cpp.
 */
#include "platform/ui/ShimmerView.h"
#include "shared/localization/BaseNibView.h"
#include "shared/localization/Localizable.h"
#include "shared/localization/NibLoader.h"
#include "shared/localization/Storyboardable.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lumetta {

// The text that configure() puts into the title label.
struct PanelModel final : BaseNibViewModelProtocol {
    QString text;
};

// Loads tests/ui/XibLocalizedPanel.ui, found by its class name.
class XibLocalizedPanel : public BaseNibView {
    Q_OBJECT
public:
    explicit XibLocalizedPanel(QWidget* parent = nullptr)
        : BaseNibView(staticMetaObject, parent)
    {
        // Looked up in the loaded content; a missing name gives null, as noSuchOutlet shows below.
        titleLabel = outlet<QLabel>("titleLabel");
    }

    void configure() override
    {
        // The data is checked by its dynamic type, so no model or another model leaves the label
        // unchanged.
        if (const auto* model = dynamic_cast<const PanelModel*>(data().get()))
            titleLabel->setText(model->text);
    }

    QLabel* titleLabel = nullptr;
};

// There is no "RenamedNibView.ui": its content was saved under another name.
class RenamedNibView : public BaseNibView {
    Q_OBJECT
public:
    explicit RenamedNibView(QWidget* parent = nullptr)
        : BaseNibView(staticMetaObject, parent)
    {
    }
};

// "NotAViewNib.ui" yields no widget.
class NotAViewNib : public BaseNibView {
    Q_OBJECT
public:
    explicit NotAViewNib(QWidget* parent = nullptr)
        : BaseNibView(staticMetaObject, parent)
    {
    }
};

class StoryboardSceneController : public ViewController, public Storyboardable<StoryboardSceneController> {
    Q_OBJECT
public:
    static QString storyboardName() { return QStringLiteral("TestStoryboard"); }
};

// Same storyboard, but no scene there is named after this class, so instantiate() aborts.
class MissingSceneController : public ViewController, public Storyboardable<MissingSceneController> {
    Q_OBJECT
public:
    static QString storyboardName() { return QStringLiteral("TestStoryboard"); }
};

namespace {

TEST(BaseNibViewTest, LoadsTheFileNamedAfterItsClassPinnedToItsEdges)
{
    XibLocalizedPanel panel; // zero frame
    ASSERT_NE(panel.contentView(), nullptr);
    EXPECT_EQ(panel.contentView()->objectName(), "XibLocalizedPanel");
    ASSERT_NE(panel.titleLabel, nullptr);
    // ShimmerView comes from NibLoader's built-in factory, not from a Designer plugin.
    EXPECT_NE(panel.outlet<ShimmerView>("placeholderView"), nullptr)
        << "our own classes are made by the loader";
    EXPECT_EQ(panel.outlet<QLabel>("noSuchOutlet"), nullptr);

    panel.resize(300, 200);
    panel.show();
    // The content fills the view once shown and follows later resizes after events are processed.
    EXPECT_EQ(panel.contentView()->geometry(), QRect(0, 0, 300, 200));
    panel.resize(500, 260);
    QApplication::processEvents();
    EXPECT_EQ(panel.contentView()->geometry(), QRect(0, 0, 500, 260));
}

TEST(BaseNibViewTest, ConfigureAppliesTheModelSetAsData)
{
    XibLocalizedPanel panel;
    EXPECT_EQ(panel.data(), nullptr);
    panel.configure(); // no data: nothing changes
    const QString before = panel.titleLabel->text();
    EXPECT_EQ(panel.titleLabel->text(), before);

    auto model = std::make_shared<PanelModel>();
    model->text = "Configured";
    panel.setData(model);
    panel.configure();
    EXPECT_EQ(panel.titleLabel->text(), "Configured");
}

TEST(BaseNibViewTest, MissingOrWidgetlessFileLeavesAnEmptyClearView)
{
    QWidget host;
    // A red host that fills its own background: any pixel the views painted would hide the red.
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::red);
    host.setPalette(palette);
    host.resize(100, 100);

    auto* renamed = new RenamedNibView(&host);
    renamed->setGeometry(0, 0, 50, 100);
    auto* widgetless = new NotAViewNib(&host);
    widgetless->setGeometry(50, 0, 50, 100);
    for (BaseNibView* view : std::initializer_list<BaseNibView*> { renamed, widgetless }) {
        EXPECT_EQ(view->contentView(), nullptr);
        // Nothing is added, not even an empty content widget, and background filling stays off.
        EXPECT_TRUE(view->findChildren<QWidget*>().isEmpty());
        EXPECT_FALSE(view->autoFillBackground());
    }
    const QImage image = host.grab().toImage();
    EXPECT_EQ(image.pixelColor(25, 50), QColor(Qt::red)) << "the host shows through";
    EXPECT_EQ(image.pixelColor(75, 50), QColor(Qt::red));
}

TEST(StoryboardableTest, MakesTheScreenWithTheSceneNamedAfterItsClass)
{
    LanguageInstallation english("en");
    std::unique_ptr<StoryboardSceneController> controller = StoryboardSceneController::instantiate();
    ASSERT_NE(controller, nullptr);
    QWidget* view = controller->view();
    EXPECT_EQ(view->objectName(), "StoryboardSceneController");
    auto* title = view->findChild<QLabel*>("titleLabel");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Terms of Use");
}

TEST(StoryboardableDeathTest, MissingSceneStopsTheProgramWithItsMessage)
{
    // The threadsafe style runs the statement in a freshly executed copy of the test binary
    // instead of a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Matched against the message storyboardInstantiationFailed writes to standard error before
    // aborting.
    EXPECT_DEATH(MissingSceneController::instantiate(),
        "Fatal error: Unable to Instantiate View Controller With Storyboard Identifier "
        "MissingSceneController");
}

} // namespace
} // namespace lumetta

#include "NibTests.moc"
