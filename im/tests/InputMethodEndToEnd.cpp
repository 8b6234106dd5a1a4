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
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <expected>
#include <functional>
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

// A real backend on this process's device home, with its remote configuration fetched into the
// shared suite by lumetta-ctl (as scripts/run does), and the device set to full access.
std::expected<std::unique_ptr<lumetta::testing::BackendProcess>, std::string> startBackendWithConfiguration(
    QTemporaryDir& home, const QString& logName)
{
    auto backend = lumetta::testing::BackendProcess::start(
        { "--http-port", "0", "--https-port", "0", "--data-dir", home.filePath("backend").toStdString(),
            "--token", "im-e2e-token-5d1f" },
        home.filePath(logName).toStdString());
    if (!backend)
        return std::unexpected(backend.error());
    QFile state(home.filePath("system.json"));
    if (!state.open(QIODevice::WriteOnly))
        return std::unexpected("cannot write system.json");
    state.write(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})");
    state.close();
    QProcess ctl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LUMETTA_REMOTE_CONFIG_URL",
        QStringLiteral("http://127.0.0.1:%1/remote_config").arg((*backend)->httpPort()));
    ctl.setProcessEnvironment(environment);
    ctl.start(qEnvironmentVariable("LUMETTA_CTL_BINARY"), { "remote-config", "fetch", "--force" });
    if (!ctl.waitForFinished(30000) || ctl.exitCode() != 0)
        return std::unexpected(
            "lumetta-ctl remote-config fetch failed: " + ctl.readAllStandardError().toStdString());
    return backend;
}

// Runs `focus` (which focuses a field) and waits until the keyboard is up and its deferred start
// (the reachability monitor among it, a second after set-up) has run.
bool waitForDeferredStart(QTemporaryDir& home, const std::function<void()>& focus)
{
    focus();
    if (!spinUntil(panelShown))
        return false;
    const QString events = home.filePath("Analytics/app.lumetta.keys.jsonl");
    const bool started = spinUntil([&] {
        QFile file(events);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("isEnable");
    });
    QTest::qWait(50);
    return started;
}

// Lines of the backend's request log (method, path, status; never a body) for `path`.
int requestsLogged(const QString& logFile, const QString& path)
{
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QByteArray& line : log.readAll().split('\n'))
        count += line.contains((" " + path + " ").toUtf8()) ? 1 : 0;
    return count;
}

// Every file under the device home whose bytes contain `needle`.
QStringList filesContaining(const QString& folder, const QByteArray& needle)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            found << file.fileName();
    }
    return found;
}

// Whether the keyboard offers completions of `typing` over its keys (key names are one letter).
bool completionsOffered(const QString& typing)
{
    for (auto* button : panel()->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->accessibleName().size() > typing.size()
            && button->accessibleName().startsWith(typing.left(3)))
            return true;
    }
    return false;
}

// Clicks the keys of `text` (lower-case letters and spaces) on the panel, one by one, as a finger
// would (an accessibility press lands a tenth of a second later, and a second press of the same
// key meanwhile is lost).
bool typeKeys(const QString& text)
{
    for (QChar c : text) {
        QAbstractButton* key = keyWidget(c == u' ' ? QStringLiteral("space") : QString(c));
        if (key == nullptr)
            return false;
        QTest::mouseClick(key, Qt::LeftButton);
    }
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
    auto backend = startBackendWithConfiguration(home, "round-trip-backend.log");
    ASSERT_TRUE(backend.has_value()) << backend.error();
    ASSERT_TRUE(waitForDeferredStart(home, [&] {
        edit->setText("I recieve the package tomorow");
        edit->setFocus();
    }));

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

struct SecureFieldCase {
    const char* name;
    QLineEdit::EchoMode echo;
    Qt::InputMethodHints hints;
    bool secure;
};

// Secret fields through the real input method in a plain program: typed exactly as keyed, never
// completed or corrected, the assistant off and nothing sent or stored. The normal field last, as
// the control that shows each check can fail.
TEST_F(InputMethodEndToEnd, SecretFieldsAreNeverReadCorrectedSentOrStored)
{
    auto backend = startBackendWithConfiguration(home, "secret-fields-backend.log");
    ASSERT_TRUE(backend.has_value()) << backend.error();
    const QString log = home.filePath("secret-fields-backend.log");
    QProcess ctl;
    ctl.start(qEnvironmentVariable("LUMETTA_CTL_BINARY"),
        { "defaults", "write", "--suite", "shared", "autoCorrection", "true" });
    ASSERT_TRUE(ctl.waitForFinished(30000) && ctl.exitCode() == 0)
        << ctl.readAllStandardError().toStdString();

    const SecureFieldCase cases[] = {
        { "password echo", QLineEdit::Password, Qt::ImhNone, true },
        { "no echo", QLineEdit::NoEcho, Qt::ImhNone, true },
        { "password echo on edit", QLineEdit::PasswordEchoOnEdit, Qt::ImhNone, true },
        { "sensitive-data hint", QLineEdit::Normal, Qt::ImhSensitiveData, true },
        { "hidden-text hint", QLineEdit::Normal, Qt::ImhHiddenText, true },
        { "normal field (control)", QLineEdit::Normal, Qt::ImhNone, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh keyboard for each field: the button leaves the field, the field takes it back.
        button->setFocus();
        ASSERT_TRUE(spinUntil([] { return !panelShown(); }));
        edit->clear();
        // The echo mode sets hints of its own (and clears them for Normal); the case's come on top.
        edit->setInputMethodHints(Qt::ImhNone);
        edit->setEchoMode(c.echo);
        edit->setInputMethodHints(edit->inputMethodHints() | c.hints);
        ASSERT_TRUE(waitForDeferredStart(home, [&] { edit->setFocus(); }));

        ASSERT_TRUE(typeKeys("recie"));
        if (c.secure) {
            EXPECT_FALSE(completionsOffered("recie"));
        } else {
            EXPECT_TRUE(spinUntil([] { return completionsOffered("recie"); }))
                << "no completions in the control";
        }
        ASSERT_TRUE(typeKeys("ve teh plomvextra "));
        if (c.secure)
            EXPECT_EQ(edit->text(), "recieve teh plomvextra ");
        else
            EXPECT_NE(edit->text(), "recieve teh plomvextra ")
                << "auto-correction is off: the control shows nothing";

        QAbstractButton* assistant = keyWidget("assistantButton");
        ASSERT_NE(assistant, nullptr);
        EXPECT_EQ(assistant->isEnabled(), !c.secure);
        QTest::mouseClick(assistant, Qt::LeftButton);
        if (!c.secure && lumetta::testing::machineHasDefaultRoute()) {
            EXPECT_TRUE(spinUntil([&] { return requestsLogged(log, "/lustrel_result_v2") > 0; }, 30000))
                << "the control's text never reached the backend";
        }
    }
    // Each panel that opens asks for the features first: only the control's did.
    EXPECT_EQ(requestsLogged(log, "/category"), lumetta::testing::machineHasDefaultRoute() ? 1 : 0);
    (*backend)->stop();
    EXPECT_EQ(filesContaining(home.path(), "plomvextra"), QStringList {})
        << "the control's text may go to the backend, never to disk";
}

// A guest leaves its host alone: a filter-like program's standard output holds exactly its own
// lines through an assistant request, and it quits at once, with status 0, while that request is
// still waiting on a server that never answers.
TEST_F(InputMethodEndToEnd, AHostKeepsItsStandardOutputAndQuitsAtOnceWithARequestInFlight)
{
    if (!lumetta::testing::machineHasDefaultRoute())
        GTEST_SKIP() << "no default route: the keyboard rightly shows its no-connection panel";
    // Takes connections and never says a word: the keyboard's requests stay in flight.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> held;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            held.emplace_back(socket);
    });
    const auto requestArrived
        = [&] { return std::ranges::any_of(held, [](const auto& s) { return s->bytesAvailable() > 0; }); };

    QTemporaryDir guestHome;
    QFile state(guestHome.filePath("system.json"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})");
    state.close();
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LUMETTA_HOME", guestHome.path());
    environment.insert("LUMETTA_BACKEND_HOST", QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    environment.remove("LUMETTA_REMOTE_CONFIG_URL");
    host.setProcessEnvironment(environment);
    host.start(qEnvironmentVariable("LUMETTA_GUEST_HOST_BINARY"), {});
    ASSERT_TRUE(host.waitForStarted(10000));
    QByteArray errors;
    const auto said = [&](const QByteArray& event) {
        errors += host.readAllStandardError();
        return errors.contains("host-event: " + event);
    };
    ASSERT_TRUE(spinUntil([&] { return said("keyboard ready"); }, 20000)) << errors.toStdString();

    host.write("press assistantButton\n");
    ASSERT_TRUE(spinUntil([&] { return said("pressed assistantButton"); })) << errors.toStdString();
    ASSERT_TRUE(spinUntil(requestArrived, 20000)) << "no request reached the silent server";

    QElapsedTimer quitting;
    quitting.start();
    host.write("quit\n");
    // Far less than the request's own 10-second time-out: nothing waits for it.
    ASSERT_TRUE(spinUntil([&] { return host.state() == QProcess::NotRunning; }, 5000))
        << "the host hung at exit; its errors: " << errors.toStdString();
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << (errors + host.readAllStandardError()).toStdString();
    EXPECT_EQ(host.readAllStandardOutput().toStdString(), "host: started\nhost: quitting\nhost: done\n");
    EXPECT_LT(quitting.elapsed(), 5000);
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
