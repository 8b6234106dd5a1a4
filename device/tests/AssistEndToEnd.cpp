// The assistant across processes: the device's notes app, the keyboard it hosts, the real backend
// behind a recording proxy (what the keyboard sent is read there), and Lumetta's user identifier.
#include "device/tests/DeviceEndToEnd.h"
#include "testing/DefaultRoute.h"

#include <QByteArray>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>

namespace lumetta::testing {
namespace {

using nlohmann::json;

const json tree = { { "cmd", "tree" } };
const json notesText = { { "cmd", "text" }, { "field", "notes" } };

// The suggestion rows on screen: named by the whole text they offer, so they mention `word`.
std::vector<std::string> suggestionsMentioning(
    const json& answer, const std::string& word, const std::string& original)
{
    std::vector<std::string> names;
    for (const json& node : nodesWhere(answer, [&](const json& n) {
             const std::string name = n.value("name", "");
             return name != original && name.find(word) != std::string::npos;
         }))
        names.push_back(node["name"]);
    return names;
}

class AssistEndToEnd : public DeviceEndToEnd {
protected:
    void SetUp() override
    {
        if (!machineHasDefaultRoute())
            GTEST_SKIP() << "no default route: the keyboard rightly shows its no-connection panel";
    }

    // A device with the keyboard added, full access and the notes field focused.
    std::unique_ptr<DeviceProcess> typingDevice(
        const RunningBackend* backend, Configuration configuration = Configuration::fetchedFirst)
    {
        auto device = startDevice(backend, configuration);
        EXPECT_TRUE(device.has_value()) << device.error();
        if (!device)
            return nullptr;
        auto set = (*device)->ok(addedWithFullAccess());
        auto focused = (*device)->ok({ { "cmd", "focus" }, { "field", "notes" } });
        auto toolbar = (*device)->ok(waitFor("assistantButton"));
        EXPECT_TRUE(set && focused && toolbar) << (!set ? set.error()
                : !focused                              ? focused.error()
                                                        : toolbar.error());
        return set && focused && toolbar ? std::move(*device) : nullptr;
    }
};

TEST_F(AssistEndToEnd, SuggestionsFromTheBackendApplyToTheNotesAndTapAgainRestores)
{
    std::string error;
    RunningBackend* backend = sharedBackend(error);
    ASSERT_NE(backend, nullptr) << error;
    auto phone = typingDevice(backend);
    ASSERT_NE(phone, nullptr);
    const std::string original = "I recieve the package tomorow";
    DEVICE_OK(typed, *phone, { { "cmd", "type" }, { "text", original } });
    ASSERT_EQ(typed["text"], original);

    DEVICE_OK(assist, *phone, tap("assistantButton"));
    DEVICE_OK(chips, *phone, waitFor("spelling", 20000));
    DEVICE_OK(grammar, *phone, tree);
    EXPECT_TRUE(findNode(grammar, "grammar").has_value()) << "the backend's features are not all shown";
    auto shown = pollUntil(
        *phone, tree, [&](const json& a) { return !suggestionsMentioning(a, "package", original).empty(); },
        30000);
    ASSERT_TRUE(shown.has_value()) << shown.error();
    const auto suggestions = suggestionsMentioning(*shown, "package", original);
    const std::string chosen = suggestions.front();
    EXPECT_NE(chosen.find("receive"), std::string::npos) << chosen;

    DEVICE_OK(applied, *phone, tap(chosen));
    auto replaced = pollUntil(
        *phone, notesText, [&](const json& a) { return a["text"] == chosen; }, 5000);
    EXPECT_TRUE(replaced.has_value()) << replaced.error();
    DEVICE_OK(undone, *phone, tap(chosen));
    auto restored = pollUntil(
        *phone, notesText, [&](const json& a) { return a["text"] == original; }, 5000);
    EXPECT_TRUE(restored.has_value()) << restored.error();
}

TEST_F(AssistEndToEnd, ASelectionSendsOnlyItselfAndOnlyItIsRewritten)
{
    std::string error;
    RunningBackend* backend = sharedBackend(error);
    ASSERT_NE(backend, nullptr) << error;
    auto phone = typingDevice(backend);
    ASSERT_NE(phone, nullptr);
    const std::string selected = "I recieve the package tomorow";
    const std::string rest = ". Keep this part as it is";
    DEVICE_OK(typed, *phone, { { "cmd", "type" }, { "text", selected + rest } });
    ASSERT_EQ(typed["text"], selected + rest);
    DEVICE_OK(selection, *phone,
        { { "cmd", "select" }, { "field", "notes" }, { "start", 0 }, { "length", selected.size() } });
    ASSERT_EQ(selection["selected"], selected);

    const std::size_t before = backend->proxy->requestsTo("/lustrel_result_v2").size();
    DEVICE_OK(assist, *phone, tap("assistantButton"));
    auto shown = pollUntil(
        *phone, tree, [&](const json& a) { return !suggestionsMentioning(a, "package", selected).empty(); },
        30000);
    ASSERT_TRUE(shown.has_value()) << shown.error();

    const auto sent = backend->proxy->requestsTo("/lustrel_result_v2");
    ASSERT_GT(sent.size(), before);
    for (std::size_t i = before; i < sent.size(); ++i) {
        const json body = json::parse(sent[i].body, nullptr, false);
        EXPECT_EQ(body.value("text", ""), selected) << sent[i].body;
    }

    const std::string chosen = suggestionsMentioning(*shown, "package", selected).front();
    EXPECT_EQ(chosen.find("Keep this part"), std::string::npos) << chosen;
    DEVICE_OK(applied, *phone, tap(chosen));
    auto replaced = pollUntil(
        *phone, notesText, [&](const json& a) { return a["text"] == chosen + rest; }, 5000);
    EXPECT_TRUE(replaced.has_value()) << replaced.error();
}

TEST_F(AssistEndToEnd, AirplaneModeShowsTheConnectionPanelAndItsCheckReturnsToTheKeys)
{
    std::string error;
    RunningBackend* backend = sharedBackend(error);
    ASSERT_NE(backend, nullptr) << error;
    auto phone = typingDevice(backend);
    ASSERT_NE(phone, nullptr);
    // The keyboard watches the network from its deferred start on (it reports "isEnable" then);
    // before that it rightly counts the network as unknown.
    auto started = pollUntil(*phone, { { "cmd", "wait" }, { "ms", 0 } }, [&](const json&) {
        return readFile(home() / "Analytics" / "app.lumetta.keys.jsonl").find("isEnable")
            != std::string::npos;
    });
    ASSERT_TRUE(started.has_value()) << started.error();
    DEVICE_OK(airplane, *phone, { { "cmd", "system" }, { "set", { { "airplane", true } } } });
    DEVICE_OK(assist, *phone, tap("assistantButton"));
    DEVICE_OK(panel, *phone, waitFor("connectionView"));
    // Offline, the check keeps the panel.
    DEVICE_OK(stillOffline, *phone, tap("checkButton"));
    DEVICE_OK(settle, *phone, { { "cmd", "wait" }, { "ms", 600 } });
    DEVICE_OK(kept, *phone, tree);
    EXPECT_TRUE(findNode(kept, "connectionView").has_value()) << "the check hid the panel while offline";

    DEVICE_OK(online, *phone, { { "cmd", "system" }, { "set", { { "airplane", false } } } });
    DEVICE_OK(check, *phone, tap("checkButton"));
    // The panel (laid over the keys) goes once its animation ends.
    auto gone = pollUntil(
        *phone, tree, [](const json& a) { return !findNode(a, "connectionView").has_value(); }, 5000);
    ASSERT_TRUE(gone.has_value()) << gone.error();
    EXPECT_TRUE(findNode(*gone, "space").has_value());
    DEVICE_OK(typed, *phone, { { "cmd", "type" }, { "text", "ok" } });
    EXPECT_EQ(typed["text"], "ok");
}

TEST_F(AssistEndToEnd, TheUserLumettaRegistersIsTheOneTheKeyboardSends)
{
    std::string error;
    RunningBackend* backend = sharedBackend(error);
    ASSERT_NE(backend, nullptr) << error;
    // A phone's very first launch: nothing fetched before Lumetta runs. Its first launch empties the
    // shared suite, so it registers through its built-in endpoint table (the backend's HTTPS port),
    // while its own fetch brings the table the keyboard then uses.
    auto phone = typingDevice(backend, Configuration::leftToThePrograms);
    ASSERT_NE(phone, nullptr);

    // First launch: Lumetta makes an identifier, registers it and keeps it once registered.
    auto launched = launchLumetta(*phone);
    ASSERT_TRUE(launched.has_value()) << launched.error();
    // The keychain's file store (no session bus here) holds the identifier once it is registered.
    std::string userId;
    const std::filesystem::path keychain = home() / "Keychain" / "app.lumetta.shared.json";
    auto registered = pollUntil(
        *phone, { { "cmd", "wait" }, { "ms", 0 } },
        [&](const json&) {
            const json store = json::parse(readFile(keychain), nullptr, false);
            if (!store.is_object())
                return false;
            for (const json& item : store.value("items", json::array())) {
                if (item.value("account", "") == "Zyl-ID")
                    userId = QByteArray::fromBase64(QByteArray::fromStdString(item.value("data", "")))
                                 .toStdString();
            }
            return !userId.empty();
        },
        20000);
    ASSERT_TRUE(registered.has_value()) << registered.error() << "\n" << phone->standardError();
    ASSERT_EQ(userId.size(), 36u) << userId;
    // The backend knows it now.
    httplib::Client direct("127.0.0.1", backend->process->httpPort());
    const auto again = direct.Post(
        "/user_creation?user_id=" + userId, { { "access-token", backendToken } }, "", "application/json");
    ASSERT_TRUE(again);
    EXPECT_NE(again->body.find("already registered"), std::string::npos) << again->body;
    // Back in the notes app after Lumetta: the keyboard comes up anew over the field.
    DEVICE_OK(home, *phone, tap("homeButton"));
    DEVICE_OK(refocused, *phone, { { "cmd", "focus" }, { "field", "notes" } });
    DEVICE_OK(toolbar, *phone, waitFor("assistantButton"));
    const std::size_t before = backend->proxy->requestsTo("/lustrel_result_v2").size();
    DEVICE_OK(typed, *phone, { { "cmd", "type" }, { "text", "we was happy with the new adress" } });
    DEVICE_OK(assist, *phone, tap("assistantButton"));
    DEVICE_OK(chips, *phone, waitFor("spelling", 20000));
    auto sent = pollUntil(*phone, { { "cmd", "wait" }, { "ms", 0 } },
        [&](const json&) { return backend->proxy->requestsTo("/lustrel_result_v2").size() > before; });
    ASSERT_TRUE(sent.has_value()) << sent.error();
    const auto requests = backend->proxy->requestsTo("/lustrel_result_v2");
    for (std::size_t i = before; i < requests.size(); ++i) {
        const json body = json::parse(requests[i].body, nullptr, false);
        EXPECT_EQ(body.value("user_id", ""), userId) << requests[i].body;
    }
}

TEST_F(AssistEndToEnd, TheBackendGoneMidSessionShowsTheFailurePanelAndTypingGoesOn)
{
    QTemporaryDir folder;
    auto own = RunningBackend::start(folder.path().toStdString());
    ASSERT_TRUE(own.has_value()) << own.error();
    auto phone = typingDevice(own->get());
    ASSERT_NE(phone, nullptr);
    const std::string original = "I recieve the package tomorow";
    DEVICE_OK(typed, *phone, { { "cmd", "type" }, { "text", original } });
    DEVICE_OK(assist, *phone, tap("assistantButton"));
    auto shown = pollUntil(
        *phone, tree, [&](const json& a) { return !suggestionsMentioning(a, "package", original).empty(); },
        30000);
    ASSERT_TRUE(shown.has_value()) << shown.error();

    // Backend and proxy stop: the port refuses from now on.
    own->reset();
    DEVICE_OK(back, *phone, tap("keyboardButton"));
    DEVICE_OK(keys, *phone, waitFor("space"));
    DEVICE_OK(more, *phone, { { "cmd", "type" }, { "text", " today" } });
    DEVICE_OK(again, *phone, tap("assistantButton"));
    DEVICE_OK(sorry, *phone, waitFor("sorryView", 30000));

    DEVICE_OK(toKeys, *phone, tap("keyboardButton"));
    DEVICE_OK(keysAgain, *phone, waitFor("space"));
    DEVICE_OK(still, *phone, { { "cmd", "type" }, { "text", " ok" } });
    EXPECT_EQ(still["text"], original + " today ok");
}

} // namespace
} // namespace lumetta::testing
