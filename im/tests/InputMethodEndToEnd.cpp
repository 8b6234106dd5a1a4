// The input-method module in a real X session (Xvfb): a plain QLineEdit program, started with
// QT_IM_MODULE=lumetta, gets the keyboard on focus and receives the text of the keys pressed.
// This program links nothing of the keyboard: it meets it only through Qt, as any host would.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

template <class Done> bool spinUntil(Done done, int boundMs = 10000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

QWidget* panel()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("LumettaKeyboardPanel"))
            return w;
    }
    return nullptr;
}

bool panelShown()
{
    QWidget* p = panel();
    return p != nullptr && p->isVisible();
}

// Finds a key by its accessible name through the accessibility tree, as assistive technology would.
QAccessibleInterface* accessibleKey(QAccessibleInterface* node, const QString& name)
{
    if (node == nullptr)
        return nullptr;
    if (node->text(QAccessible::Name) == name && node->actionInterface() != nullptr && node->object()
        && node->object()->isWidgetType() && static_cast<QWidget*>(node->object())->isVisible())
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (auto* found = accessibleKey(node->child(i), name))
            return found;
    }
    return nullptr;
}

QAbstractButton* keyWidget(const QString& name)
{
    for (auto* button : panel()->findChildren<QAbstractButton*>()) {
        if (button->accessibleName() == name && button->isVisible())
            return button;
    }
    return nullptr;
}

class InputMethodEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("LUMETTA_HOME", home.path().toLocal8Bit());
        window.setLayout(new QVBoxLayout);
        window.layout()->addWidget(edit);
        window.layout()->addWidget(button);
        window.resize(360, 160);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Xvfb runs no window manager to activate the window for us.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QTemporaryDir home;
    QWidget window;
    QLineEdit* edit = new QLineEdit;
    QPushButton* button = new QPushButton("not a text field");
};

TEST_F(InputMethodEndToEnd, FocusedLineEditGetsTheKeyboardAndKeysCommitText)
{
    edit->setFocus();
    ASSERT_TRUE(spinUntil(panelShown)) << "no keyboard panel appeared";
    // The panel docks under the window and leaves the focus in the field.
    QTest::qWait(100);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(panel()->geometry().top(), window.frameGeometry().bottom() + 1);

    // The panel follows its window.
    window.move(window.pos() + QPoint(40, 30));
    EXPECT_TRUE(spinUntil([&] { return panel()->geometry().top() == window.frameGeometry().bottom() + 1; }));

    // Through accessibility: the press action of the key named "h".
    QAccessibleInterface* h = accessibleKey(QAccessible::queryAccessibleInterface(panel()), "h");
    ASSERT_NE(h, nullptr);
    h->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(spinUntil([&] { return edit->text() == "h"; })) << edit->text().toStdString();

    // By a direct click on the key widgets.
    for (const char* name : { "i", "space", "shift", "T" }) {
        QAbstractButton* key = keyWidget(name);
        ASSERT_NE(key, nullptr) << name;
        QTest::mouseClick(key, Qt::LeftButton);
    }
    EXPECT_EQ(edit->text(), "hi T");
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Leaving the text field takes the keyboard away.
    button->setFocus();
    EXPECT_TRUE(spinUntil([] { return !panelShown(); }));
    // Coming back brings it again.
    edit->setFocus();
    EXPECT_TRUE(spinUntil(panelShown));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
