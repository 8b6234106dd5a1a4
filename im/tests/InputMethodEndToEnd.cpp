// The input-method module in a real X session (Xvfb): a plain QLineEdit program, started with
// QT_IM_MODULE=lumetta, gets the keyboard on focus and receives the text of the keys pressed.
// This program links nothing of the keyboard: it meets it only through Qt, as any host would.
// The assistant's round trip runs against a real lumetta-backend process, whose remote
// configuration lumetta-ctl fetches into the device home, as scripts/run does.
#include "testing/AccessibleWidgets.h"
#include "testing/DefaultRoute.h"
#include "testing/EventLoopSpin.h"
#include "testing/backend/BackendProcess.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using lumetta::testing::spinUntil;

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

// The visible suggestion rows of the assistant panel (placeholders excluded), in order.
std::vector<QWidget*> suggestionRows()
{
    std::vector<QWidget*> rows;
    if (panel() == nullptr)
        return rows;
    for (QWidget* w : lumetta::testing::suggestionCells(panel())) {
        if (w->isVisible() && !w->accessibleName().isEmpty()
            && w->accessibleName() != QLatin1String("placeholder"))
            rows.push_back(w);
    }
    std::ranges::sort(rows,
        [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    return rows;
}

bool press(const QString& name)
{
    QAccessibleInterface* found = accessibleKey(QAccessible::queryAccessibleInterface(panel()), name);
    if (found == nullptr)
        return false;
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// One device home for the whole process: the keyboard reads its deployment settings once.
QTemporaryDir* deviceHome = nullptr;

class InputMethodEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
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

    QTemporaryDir& home = *deviceHome;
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

TEST_F(InputMethodEndToEnd, AssistantRoundTripAgainstTheRealBackend)
{
    if (!lumetta::testing::machineHasDefaultRoute())
        GTEST_SKIP() << "no default route: the keyboard shows its no-connection panel";
    const std::string token = "im-e2e-token-5d1f";
    auto backend = lumetta::testing::BackendProcess::start(
        { "--http-port", "0", "--https-port", "0", "--data-dir", home.filePath("backend").toStdString(),
            "--token", token },
        home.filePath("backend.log").toStdString());
    ASSERT_TRUE(backend.has_value()) << backend.error();

    // The device: the keyboard added with full access; the remote configuration fetched from the
    // backend into the shared suite.
    QFile state(home.filePath("system.json"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})");
    state.close();
    QProcess ctl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LUMETTA_REMOTE_CONFIG_URL",
        QStringLiteral("http://127.0.0.1:%1/remote_config").arg((*backend)->httpPort()));
    ctl.setProcessEnvironment(environment);
    ctl.start(qEnvironmentVariable("LUMETTA_CTL_BINARY"), { "remote-config", "fetch" });
    ASSERT_TRUE(ctl.waitForFinished(30000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();

    edit->setText("I recieve the package tomorow");
    edit->setFocus();
    ASSERT_TRUE(spinUntil(panelShown)) << "no keyboard panel appeared";
    // The reachability monitor starts a second after the keyboard is set up.
    const QString events = home.filePath("Analytics/app.lumetta.keys.jsonl");
    ASSERT_TRUE(spinUntil([&] {
        QFile file(events);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("isEnable");
    })) << "the keyboard's deferred start did not run";
    QTest::qWait(50);

    ASSERT_TRUE(press("assistantButton"));
    ASSERT_TRUE(spinUntil([] { return !suggestionRows().empty(); }, 30000)) << "no suggestions";
    EXPECT_EQ(QApplication::focusWidget(), edit);

    QWidget* first = suggestionRows().front();
    const QString suggestion = first->accessibleName();
    ASSERT_NE(suggestion, "I recieve the package tomorow");
    ASSERT_TRUE(press(suggestion));
    ASSERT_TRUE(spinUntil([&] { return edit->text() == suggestion; })) << edit->text().toStdString();

    ASSERT_TRUE(press(suggestion));
    ASSERT_TRUE(spinUntil([&] { return edit->text() == "I recieve the package tomorow"; }))
        << edit->text().toStdString();

    // Back to the keyboard; typing goes on in the field.
    ASSERT_TRUE(press("keyboardButton"));
    ASSERT_TRUE(spinUntil([] { return keyWidget("space") != nullptr; }));
    QTest::qWait(600);
    QTest::mouseClick(keyWidget("space"), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "I recieve the package tomorow ");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("LUMETTA_HOME", home.path().toLocal8Bit());
    deviceHome = &home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
