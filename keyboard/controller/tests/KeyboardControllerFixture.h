/*
 * Fixture that presents the real keyboard controller offscreen under a Qt host field, with each
 * extension service replaced either by a recorder or by the real request code aimed at a loopback
 * test server. SetUp writes a system state granting full access, stores remote config pointing
 * both endpoints at the server and saves a user id in the keychain; presentOver then builds a
 * fresh controller over a focused QLineEdit or QPlainTextEdit. Service calls append to started,
 * events and iconRequests for tests to inspect. TearDown deletes the controller before the host
 * field, then drains the virtual-time queue.
 */
#pragma once

#include "keyboard/controller/KeyboardViewController.h"
#include "platform/config/DeviceHome.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/QtTextDocumentProxy.h"
#include "platform/typing/tests/TypingFixture.h"
#include "shared/services/KeyboardApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/AccessibleWidgets.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"
#include "testing/http/TestServer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta::testing {

// A /category answer with two features, "grammar" first.
inline const std::string twoFeatures = R"({"result": true, "data": [
    {"feature": "grammar", "name": "Grammar", "iconURL": "http://127.0.0.1:9/icons/grammar.svg"},
    {"feature": "formal", "name": "Formal", "iconURL": "http://127.0.0.1:9/icons/formal.svg"}]})";

// The keyboard controller shown offscreen under a real host field, on virtual time, with its
// own device home, settings store, keychain and notification centre, talking to a loopback
// server over the real request path. Full access is granted and the network is up unless a
// test says otherwise.
class KeyboardControllerTest : public VirtualTimeTest {
protected:
    void SetUp() override
    {
        // Tests that need another state overwrite this file before presentOver, since the
        // controller reads it when it is built.
        writeSystemState(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})");
        // Both endpoints point at the one test server; a failed write stops SetUp through ASSERT.
        ASSERT_TRUE(settings.setValue(remoteConfigDataSetting,
            RemoteConfigData {
                std::vector<ApiEndpointsModel> {
                    { EndPoints::lustrel, server.url("/lustrel_result_v2"), "access-token", "t0k3n" },
                    { EndPoints::category, server.url("/category"), "access-token", "t0k3n" } },
                std::nullopt }));
        ASSERT_TRUE(keychain.save(KeychainKey::userId, "3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
    }

    void TearDown() override
    {
        // The controller goes before the host field its text proxy reads; the queue is drained
        // last, so delayed tasks find the controller gone and do nothing.
        controller.reset();
        hostWidget.reset();
        queue.runUntilIdle();
    }

    void writeSystemState(const std::string& json) const
    {
        // The same path the controller's constructor reads through DeviceHome, so a write only
        // counts if it comes before presentOver.
        std::ofstream(DeviceHome(home.path()).systemState()) << json;
    }

    KeyboardExtensionServices services()
    {
        KeyboardExtensionServices s;
        s.settings = &settings;
        s.notificationCenter = &center;
        // The real service code runs against the fixture's request context and client, so requests
        // reach the loopback server.
        s.assist.getCategories = [this](ServiceCompletion<AssistServices::Categories> completion) {
            KeyboardApiService::getCategories(std::move(completion), requestContext, pallo);
        };
        s.assist.getSuggestions = [this](std::string feature, std::string text,
                                      ServiceCompletion<AssistServices::Suggestions> completion) {
            KeyboardApiService::getSuggestions(
                std::move(feature), std::move(text), std::move(completion), requestContext, pallo);
        };
        // Counts each call; the controller calls this on every viewDidAppear.
        s.assist.prepareRequests = [this] {
            ++requestContextRefreshes;
            requestContext.refresh();
        };
        // Like the real monitor: nothing is known, so nothing is reachable, until it is started.
        s.assist.pathStatus = [this] {
            // The controller starts the monitor itself when the assistant is tapped, so a tap
            // before the deferred start still sees pathStatus.
            const bool monitoring = std::ranges::find(started, "networkMonitor") != started.end();
            return monitoring ? pathStatus : PathStatus::unsatisfied;
        };
        s.assist.loadIcon = [this](const std::string& url) {
            iconRequests.push_back(url);
            // The URL is recorded and no image is returned.
            return Publisher<ImagePtr>::just(nullptr);
        };
        s.startAttribution = [this](std::weak_ptr<AttributionDelegate> delegate) {
            // An expired delegate is recorded as a distinct entry, so tests can tell that the
            // controller's delegate was gone at the deferred start.
            started.push_back(delegate.expired() ? "attribution without delegate" : "attribution");
        };
        s.configureAnalytics = [this] { started.push_back("analytics"); };
        s.fetchRemoteConfig = [this] { started.push_back("remoteConfig"); };
        s.startNetworkMonitor = [this] { started.push_back("networkMonitor"); };
        s.logEvent = [this](AnalyticsEvent event, const AnalyticsParameters& parameters) {
            // Each event is recorded as its name followed by its parameters as JSON; a call with
            // none gives "keyboardLanguageChanged{}".
            nlohmann::json p = nlohmann::json::object();
            for (const auto& [key, value] : parameters)
                p[key] = value;
            events.push_back(rawValueName(event) + p.dump());
        };
        return s;
    }

    static std::string rawValueName(AnalyticsEvent event)
    {
        switch (event) {
        case AnalyticsEvent::keyboardSetupFinished:
            return "keyboardSetupFinished";
        case AnalyticsEvent::keyboardLanguageChanged:
            return "keyboardLanguageChanged";
        case AnalyticsEvent::predictiveState:
            return "predictiveState";
        case AnalyticsEvent::autoCorrectionState:
            return "autoCorrectionState";
        }
        // Reached only by a value outside the four listed.
        return "?";
    }

    KeyboardInputViewController::Environment environment() const
    {
        KeyboardInputViewController::Environment e;
        e.deviceHome = home.path();
        e.bundleId = "app.lumetta.keys";
        // Static: built once and shared by every test in the process.
        static auto dictionaries = std::make_shared<HunspellAutocompleteProvider>("/nonexistent");
        e.autocompleteProvider = dictionaries;
        return e;
    }

    // A host field holding `text` with the cursor at `cursor` (end when negative), focused, and
    // the keyboard presented under it.
    template <class Host = QLineEdit> Host* presentOver(const QString& text, int cursor = -1)
    {
        // hostWidget owns the field, and reset deletes any field from an earlier call.
        auto* field = new Host();
        hostWidget.reset(field);
        if constexpr (std::is_same_v<Host, QLineEdit>) {
            field->setText(text);
            // A negative cursor means the end: "Hello world" puts it at 11.
            field->setCursorPosition(cursor < 0 ? int(text.size()) : cursor);
        } else {
            field->setPlainText(text);
            QTextCursor c = field->textCursor();
            c.setPosition(cursor < 0 ? int(text.size()) : cursor);
            field->setTextCursor(c);
        }
        field->resize(320, 80);
        field->show();
        // Active and focused, so the field is the host the keyboard types into.
        QApplication::setActiveWindow(field);
        field->setFocus();
        // A new controller on each call replaces the earlier one.
        controller = std::make_unique<KeyboardViewController>(environment(), services());
        controller->setTextDocumentProxy(
            std::make_shared<QtTextDocumentProxy>(field, DeviceHome(home.path()).systemState()));
        QWidget* view = controller->view();
        // Tool, frameless and not accepting focus, so showing the keyboard leaves focus on the
        // host field.
        view->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        view->setAttribute(Qt::WA_ShowWithoutActivating);
        view->resize(390, 266);
        controller->present();
        view->show();
        return field;
    }

    bool press(const QString& name) { return pressAccessible(controller->view(), name); }

    // Presses the assistant button and lets the panel's show animation finish.
    void tapAssistant()
    {
        ASSERT_TRUE(press("assistantButton"));
        // Advancing by showDuration (0.3 s) lets the panel's fade-in finish before the test looks
        // at it.
        queue.advance(KeyboardViewController::showDuration);
    }

    // Lets the request path answer: runs the queue until `done` or the real-time bound.
    bool waitFor(const std::function<bool()>& done) { return queue.runUntil(done); }

    bool visible(const QString& accessibleName)
    {
        return findAccessible(controller->view(), accessibleName) != nullptr;
    }

    QString shownPanel() const
    {
        // Empty when no panel is up, which is what the "keys" case expects.
        QWidget* panel = controller->visiblePanel();
        return panel != nullptr ? panel->accessibleName() : QString();
    }

    TemporaryHome home;
    UserDefaultsUtility settings { home.path() / "shared.db", home.path() / "standard.db" };
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared",
        std::make_shared<FileSecretStore>(DeviceHome(home.path())) };
    // As the keyboard reads them: once per appearance, refreshed when the suite changes.
    RequestContext requestContext { settings, keychain };
    TestServer server;
    Pallo pallo; // before the server goes: its open connections would hold the server's stop
    NotificationCenter center;
    // Applies only once the network monitor has started.
    PathStatus pathStatus = PathStatus::satisfied;
    std::vector<std::string> started;
    std::vector<std::string> events;
    std::vector<std::string> iconRequests;
    int requestContextRefreshes = 0;
    std::unique_ptr<QWidget> hostWidget;
    // Declared last, so it is also destroyed first if TearDown does not run.
    std::unique_ptr<KeyboardViewController> controller;
};

} // namespace lumetta::testing
