// The keyboard and each of its panels read the way a screen reader reads them: no name or text
// carries the markup that styles a label (the suggestions' highlighted matches among them).
#include "keyboard/controller/tests/KeyboardControllerFixture.h"
#include "platform/ui/RichText.h"
#include "testing/AccessibleMarkup.h"

namespace lumetta {
namespace {

using testing::Reply;

// The second response holds "&" and "<3", so the test can check that text looking like markup is
// shown as the user's text.
const std::string suggestions = R"({"result": true, "data": [
    {"response": "Hello, world!", "match": "Hello,"},
    {"response": "Fish & chips <3", "match": "chips"}]})";

// One parameterised case: the host text, the access and network conditions, the /category reply,
// and the panel expected after a tap.
struct PanelCase {
    const char* name;
    QString text; // in the host field
    bool fullAccess;
    PathStatus path;
    Reply categories;
    bool tap; // false: the keyboard's keys as they first show
    QString panel;
    bool hasRichText;
};

class AccessibleTextTest : public testing::KeyboardControllerTest,
                           public ::testing::WithParamInterface<PanelCase> { };

TEST_P(AccessibleTextTest, NamesAndTextsCarryNoMarkup)
{
    const PanelCase& c = GetParam();
    server.respond("/category", c.categories);
    server.respond("/lustrel_result_v2", Reply::json(suggestions));
    // SetUp wrote a state that grants full access; this one lists the keyboard but grants it
    // nothing.
    if (!c.fullAccess)
        writeSystemState(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": []})");
    // The fixture's path status only counts once the network monitor has been started; before that
    // it reads as unsatisfied.
    pathStatus = c.path;
    presentOver(c.text);
    if (c.tap) {
        tapAssistant();
        // On failure the message prints the panel actually shown.
        ASSERT_TRUE(waitFor([&] { return shownPanel() == c.panel; })) << shownPanel().toStdString();
        if (c.hasRichText) {
            ASSERT_TRUE(waitFor([&] { return visible("Hello, world!"); }));
        }
    }

    int nodes = 0;
    // Every returned line is an accessible text that still carries markup; nodes counts the
    // widgets walked.
    for (const auto& line : testing::markupInAccessibleTexts(controller->view(), &nodes))
        ADD_FAILURE() << line;
    EXPECT_GT(nodes, 10) << "the walk reached the keyboard";

    int rich = 0;
    // Every non-empty rich-text label must be named by the plain text of its HTML.
    for (QLabel* label : controller->view()->findChildren<QLabel*>()) {
        if (label->textFormat() != Qt::RichText || label->text().isEmpty())
            continue;
        ++rich;
        EXPECT_EQ(label->accessibleName(), plainTextOfHtml(label->text()));
    }
    if (c.hasRichText) {
        EXPECT_GT(rich, 0) << "the highlighted suggestions were walked";
        EXPECT_TRUE(visible("Fish & chips <3")) << "text that looks like markup stays as the user's text";
    }
}

// The empty text leads to nothingRiseView, an unsatisfied path to connectionView, no full access
// to allowFullAccessView, and a 500 reply to /category is the case expected to end on sorryView.
INSTANTIATE_TEST_SUITE_P(Panels, AccessibleTextTest,
    ::testing::Values(PanelCase { "keys", "Hello world", true, PathStatus::satisfied,
                          Reply::json(testing::twoFeatures), false, "", false },
        PanelCase { "suggestions", "Hello world", true, PathStatus::satisfied,
            Reply::json(testing::twoFeatures), true, "suggestionContentView", true },
        PanelCase { "nothingRise", "", true, PathStatus::satisfied, Reply::json(testing::twoFeatures), true,
            "nothingRiseView", false },
        PanelCase { "connection", "Hello world", true, PathStatus::unsatisfied,
            Reply::json(testing::twoFeatures), true, "connectionView", false },
        PanelCase { "allowFullAccess", "Hello world", false, PathStatus::satisfied,
            Reply::json(testing::twoFeatures), true, "allowFullAccessView", false },
        PanelCase { "sorry", "Hello world", true, PathStatus::satisfied, Reply::empty(500), true, "sorryView",
            false }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace lumetta
