/*
 * Tests the multipart upload path of the facade against the local test server: how the form is
 * laid out, where its headers come from, the progress lines, and the resend of the whole form on
 * retry. Each test starts a request with record() as its completion and reads the outcomes from
 * `results`. The fixture's queue runs the main-queue work, and its console capture holds the
 * printed lines.
 */
#include "PalloApi/tests/PalloTestSupport.h"

#include <charconv>

namespace lumetta::pallotest {
namespace {

using namespace std::chrono_literals;

// Counts its calls and adds a marker header, so a test can tell both whether the header delegate
// was asked and whether its headers reached the server.
class CountingHeaders final : public HttpCustomizationProtocols {
public:
    std::optional<HeaderList> httpHeaderCustomization(ApiTypes) override
    {
        ++asked;
        return HeaderList { { "X-From-Delegate", "yes" } };
    }
    int asked = 0;
};

// A 300000-byte file part gives the upload a large body, so progress events are reported and the
// resend can be compared byte for byte.
const std::vector<MultipartDataModel> photo { { std::string(300000, 'p'), "photo", "photo.jpg",
    "image/jpeg" } };

// Accepts a line only if the whole string parses as a float from 0 to 100: "50.0" passes, while
// "50%" fails because from_chars stops before the '%'.
bool isPercentage(const std::string& line)
{
    float value = -1;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    return error == std::errc {} && end == line.data() + line.size() && value >= 0 && value <= 100;
}

TEST_F(PalloTest, UploadSendsFieldsThenFilePartsAndWritesProgress)
{
    auto headers = std::make_shared<CountingHeaders>();
    pallo.setHeaderCompletionForMultipart(headers);
    pallo.setApiBaseUrlWithForMultipart(ApiTypes::primary, server.baseUrl());
    server.respond("/upload", Reply::json(R"({"name":"stored"})"));

    // The fields are passed as caption then album but arrive as album then caption, so the server
    // sees them in key order, followed by the file part.
    pallo.upload("/upload", HttpMethod::post, { { "caption", "Grüße" }, { "album", "holiday" } }, photo,
        DecodeObject<Item> {}, ApiTypes::primary, record());
    ASSERT_TRUE(waitForResults(1));
    // Drains whatever main-queue work is still pending after the result, so that every progress
    // line is in the capture before it is read.
    queue.runUntilIdle();

    ASSERT_TRUE(results[0]) << results[0].error().description();
    EXPECT_EQ(results[0]->name, "stored");
    EXPECT_EQ(headers->asked, 1);
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.header("X-From-Delegate"), "yes");
    const auto& parts = request.formParts;
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "album");
    EXPECT_EQ(parts[0].content, "holiday");
    EXPECT_FALSE(parts[0].fileName);
    EXPECT_FALSE(parts[0].contentType);
    EXPECT_EQ(parts[1].name, "caption");
    EXPECT_EQ(parts[1].content, "Grüße");
    EXPECT_EQ(parts[2].name, "photo");
    EXPECT_EQ(parts[2].fileName, "photo.jpg");
    EXPECT_EQ(parts[2].contentType, "image/jpeg");
    EXPECT_EQ(parts[2].content, photo[0].data);

    // Line A first, then one percentage per progress event, ending at 100.
    const auto lines = console.lines();
    // Lines A, C, D and E all begin with a newline, so the lines that remain here are the progress
    // lines.
    std::vector<std::string> progress;
    for (const auto& line : lines) {
        if (!line.starts_with("\n"))
            progress.push_back(line);
    }
    ASSERT_FALSE(progress.empty());
    for (const auto& line : progress)
        EXPECT_TRUE(isPercentage(line)) << line;
    // The final event is the whole body, 1.0, which progressLine writes as "100.0".
    EXPECT_EQ(progress.back(), "100.0");
}

TEST_F(PalloTest, UploadRetrySendsTheWholeFormAgain)
{
    // With two tries allowed, the 500 on attempt 1 is retried once after retryDelay, and attempt 2
    // is then the last.
    pallo.setMaxNumberOfRetry(2);
    server.respondInSequence("/again", { Reply::empty(500), Reply::json(R"({"name":"ok"})") });
    pallo.customMultipartUploadRequest(server.url("/again"), HeaderList {}, HttpMethod::post,
        { { "k", "v" } }, photo, DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResponses(1));
    // Exactly retryDelay, which is when the resend fires.
    queue.advance(1.5s);
    ASSERT_TRUE(waitForResults(1));
    ASSERT_TRUE(results[0]);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The second request carries both parts again, so the resend rebuilds the form from the
    // original fields and files.
    ASSERT_EQ(requests[1].formParts.size(), 2u);
    EXPECT_EQ(requests[1].formParts[0].content, "v");
    EXPECT_EQ(requests[1].formParts[1].content, photo[0].data);
    const auto lines = console.lines();
    EXPECT_NE(std::ranges::find(lines, lineC(2)), lines.end());
}

TEST_F(PalloTest, CustomUploadUsesItsHeadersEvenWhenEmpty)
{
    auto headers = std::make_shared<CountingHeaders>();
    pallo.setHeaderCompletionForMultipart(headers);
    // No unauthorized delegate is set here, so a 401 whose body decodes comes back as a plain
    // failure that still holds the decoded body.
    server.respond("/custom", Reply::json(R"({"name":"ok"})", 401));
    pallo.customMultipartUploadRequest(
        server.url("/custom"), HeaderList {}, HttpMethod::put, {}, photo, DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(1));
    // An explicit header list, even an empty one, is used as it is, and the header delegate is not
    // asked.
    EXPECT_EQ(headers->asked, 0);
    EXPECT_EQ(server.requests().at(0).method, "PUT");
    EXPECT_EQ(results[0].error().statusCode, 401);
    EXPECT_EQ(results[0].error().response->name, "ok");
}

} // namespace
} // namespace lumetta::pallotest
