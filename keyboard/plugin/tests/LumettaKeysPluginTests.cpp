// libLumettaKeys.so loaded the way the hosts load it, against a real lumetta-backend process:
// the plugin's own settings, main queue and request path, nothing shared with this program
// but Qt.
#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/typing/KeyboardControllerFactory.h"
#include "platform/typing/QtTextDocumentProxy.h"
#include "shared/services/ApiEndpointsModel.h"
#include "state/remoteconfig/RemoteConfigData.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/AccessibleWidgets.h"
#include "testing/DefaultRoute.h"
#include "testing/EventLoopSpin.h"
#include "testing/backend/BackendProcess.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPluginLoader>
#include <fstream>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

using testing::findAccessible;
using testing::pressAccessible;

using lumetta::testing::spinUntil;

// The plugin's first answers come from a real backend process.
constexpr int pluginBoundMs = 20000;

std::vector<QWidget*> suggestionRows(QWidget* root)
{
    std::vector<QWidget*> rows;
    for (QWidget* w : testing::suggestionCells(root)) {
        if (w->isVisible() && !w->accessibleName().isEmpty()
            && w->accessibleName() != QLatin1String("placeholder"))
            rows.push_back(w);
    }
    return rows;
}

// Whether a shared library whose file name starts with `name` is mapped into this process.
bool mapped(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + name);
}

TEST(LumettaKeysPlugin, MadeByItsFactoryTheKeyboardCompletesAnAssistRoundTrip)
{
    if (!testing::machineHasDefaultRoute())
        GTEST_SKIP() << "no default route: the keyboard shows its no-connection panel";
    // LUMETTA_HOME was set by main() before anything read the deployment settings.
    const std::filesystem::path home = DeploymentSettings::current().deviceHome;
    const std::string token = "plugin-test-token-7a3c";
    auto backend = testing::BackendProcess::start({ "--http-port", "0", "--https-port", "0", "--data-dir",
                                                      (home / "backend").string(), "--token", token },
        home / "backend.log");
    ASSERT_TRUE(backend.has_value()) << backend.error();
    const std::string base = "http://127.0.0.1:" + std::to_string((*backend)->httpPort());
    {
        UserDefaultsUtility settings(
            DeploymentSettings::current(), DeploymentSettings::current().keyboardBundleId);
        ASSERT_TRUE(settings.setValue(remoteConfigDataSetting,
            RemoteConfigData { std::vector<ApiEndpointsModel> {
                                   { EndPoints::lustrel, base + "/lustrel_result_v2", "access-token", token },
                                   { EndPoints::category, base + "/category", "access-token", token } },
                std::nullopt }));
    }
    std::ofstream(DeviceHome(home).systemState())
        << R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})";

    QPluginLoader loader(qEnvironmentVariable("LUMETTA_KEYS_PLUGIN"));
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    auto* factory = qobject_cast<KeyboardControllerFactory*>(loader.instance());
    ASSERT_NE(factory, nullptr);

    QLineEdit field;
    field.setText("I recieve the package tomorow");
    field.show();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    auto controller = factory->makeController(KeyboardInputViewController::Environment::current());
    ASSERT_NE(controller, nullptr);
    controller->setTextDocumentProxy(
        std::make_shared<QtTextDocumentProxy>(&field, DeviceHome(home).systemState()));
    QWidget* view = controller->view();
    view->resize(390, 266);
    controller->present();
    view->show();
    EXPECT_NE(findAccessible(view, "settingsToolbarButton"), nullptr);
    // Loaded and shown, the keyboard has not needed the network stack or the keychain yet:
    // libcurl, and the TLS libraries that initialise themselves when loaded, come with the first
    // request (here the remote configuration's, a second after set-up); libsecret with the first
    // keychain read.
    spinUntil([] { return false; }, 100);
    EXPECT_FALSE(mapped("libcurl")) << "libcurl was loaded before any request";
    EXPECT_FALSE(mapped("libssl")) << "OpenSSL was loaded before any request";
    EXPECT_FALSE(mapped("libsecret")) << "libsecret was loaded before the keychain was read";
    EXPECT_FALSE(mapped("libgio")) << "GIO was loaded before the keychain was read";

    // The keyboard starts its reachability monitor a second after set-up; its analytics say when.
    const QString events = QString::fromStdString((home / "Analytics" / "app.lumetta.keys.jsonl").string());
    ASSERT_TRUE(spinUntil(
        [&] {
            QFile file(events);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("isEnable");
        },
        pluginBoundMs))
        << "the deferred start did not run";
    spinUntil([] { return false; }, 100);

    ASSERT_TRUE(pressAccessible(view, "assistantButton"));
    ASSERT_TRUE(spinUntil([&] { return !suggestionRows(view).empty(); }, pluginBoundMs))
        << "no suggestion rows";
    const QString suggestion = suggestionRows(view).front()->accessibleName();
    ASSERT_TRUE(pressAccessible(view, suggestion));
    EXPECT_EQ(field.text(), suggestion);
    EXPECT_TRUE(mapped("libcurl"));
    ASSERT_TRUE(pressAccessible(view, suggestion));
    EXPECT_EQ(field.text(), "I recieve the package tomorow");

    controller->dismiss();
    controller.reset();
}

} // namespace
} // namespace lumetta
