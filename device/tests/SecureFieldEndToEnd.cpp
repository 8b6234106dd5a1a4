// A password field on the device: typed into like any field, but never auto-corrected, completed,
// sent to the backend or written to disk. The notes line, typed and assisted the same way, is the
// control that shows each check can fail.
#include "device/tests/DeviceEndToEnd.h"
#include "testing/DefaultRoute.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace lumetta::testing {
namespace {

using nlohmann::json;

// Typed in two steps: "recie" (which an ordinary field completes), then the rest. Auto-correction
// turns "recieve" and "teh" into "receive" and "the" in an ordinary field. "plomvextra" is typed
// into the passcode only: wherever it shows up, the passcode leaked.
const std::string typedFirst = "recie";
const std::string secretRest = "ve teh plomvextra ";
const std::string secretWhole = typedFirst + secretRest;
const std::string lineRest = "ve teh tomorow ";
const std::string lineWhole = typedFirst + lineRest;

// Every file under `folder` whose bytes contain `needle`.
std::vector<std::string> filesContaining(const std::filesystem::path& folder, const std::string& needle)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error || !it->is_regular_file())
            continue;
        std::ifstream file(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.find(needle) != std::string::npos)
            found.push_back(it->path().string());
    }
    return found;
}

// Whether word suggestions for `typing` show over the keys (the keys' own names are one letter).
bool autocompleteOffers(const json& tree, const std::string& typing)
{
    return !nodesWhere(tree, [&](const json& n) {
        const std::string name = n.value("name", "");
        return name.size() > typing.size() && name.starts_with(typing.substr(0, 3));
    }).empty();
}

class SecureFieldEndToEnd : public DeviceEndToEnd { };

TEST_F(SecureFieldEndToEnd, APasscodeIsNeitherCorrectedNorSentNorStoredWhileTheNotesLineIs)
{
    if (!machineHasDefaultRoute())
        GTEST_SKIP() << "no default route: the keyboard rightly shows its no-connection panel";
    std::string error;
    RunningBackend* backend = sharedBackend(error);
    ASSERT_NE(backend, nullptr) << error;
    const CtlResult corrections = ctl({ "defaults", "write", "--suite", "shared", "autoCorrection", "true" });
    ASSERT_EQ(corrections.status, 0) << corrections.errors;
    auto started = startDevice(backend);
    ASSERT_TRUE(started.has_value()) << started.error();
    DeviceProcess& phone = **started;
    DEVICE_OK(set, phone, addedWithFullAccess());
    const std::size_t sentBefore = backend->proxy->requestsTo("/lustrel_result_v2").size();

    // The passcode: typed exactly as keyed, no suggestions over the keys, the assistant off.
    DEVICE_OK(focusedSecret, phone, { { "cmd", "focus" }, { "field", "notesPasscode" } });
    DEVICE_OK(secretToolbar, phone, waitFor("assistantButton"));
    DEVICE_OK(secretStart, phone, { { "cmd", "type" }, { "text", typedFirst } });
    DEVICE_OK(secretOffers, phone, { { "cmd", "tree" } });
    EXPECT_FALSE(autocompleteOffers(secretOffers, typedFirst)) << secretOffers.dump();
    DEVICE_OK(secretTyped, phone, { { "cmd", "type" }, { "text", secretRest } });
    EXPECT_EQ(secretTyped["text"], secretWhole);
    const json refused = phone.send(tap("assistantButton"));
    EXPECT_FALSE(refused.value("ok", true)) << refused.dump();
    EXPECT_NE(refused.value("error", "").find("disabled"), std::string::npos) << refused.dump();
    DEVICE_OK(afterTap, phone, { { "cmd", "tree" } });
    EXPECT_FALSE(findNode(afterTap, "suggestionContentView").has_value());
    EXPECT_FALSE(findNode(afterTap, "nothingRiseView").has_value());

    // The control: the same keys in the notes line are completed and corrected, and the assistant
    // sends the line.
    DEVICE_OK(focusedLine, phone, { { "cmd", "focus" }, { "field", "notesLine" } });
    DEVICE_OK(lineStart, phone, { { "cmd", "type" }, { "text", typedFirst } });
    auto offered = pollUntil(
        phone, { { "cmd", "tree" } }, [&](const json& a) { return autocompleteOffers(a, typedFirst); },
        10000);
    EXPECT_TRUE(offered.has_value()) << "no completion in the control: " << offered.error();
    DEVICE_OK(lineTyped, phone, { { "cmd", "type" }, { "text", lineRest } });
    EXPECT_NE(lineTyped["text"], lineWhole) << "auto-correction is off: the control shows nothing";
    DEVICE_OK(assist, phone, tap("assistantButton"));
    DEVICE_OK(panel, phone, waitFor("suggestionContentView", 20000));
    auto sent = pollUntil(
        phone, { { "cmd", "tree" } },
        [&](const json&) { return backend->proxy->requestsTo("/lustrel_result_v2").size() > sentBefore; },
        30000);
    ASSERT_TRUE(sent.has_value()) << sent.error();

    // What the keyboard sent came from the notes line; nothing of the passcode left the device.
    for (const auto& request : backend->proxy->requests())
        EXPECT_EQ(request.body.find("plomvextra"), std::string::npos) << request.body;
    DEVICE_OK(quit, phone, { { "cmd", "quit" } });
    started->reset();
    EXPECT_EQ(filesContaining(home(), "plomvextra"), std::vector<std::string> {});
}

} // namespace
} // namespace lumetta::testing
