// The deep links' grammar: the two links the keyboard sends, and hostile ones with their reasons.
#include "platform/ipc/DeepLink.h"

#include <gtest/gtest.h>

namespace lumetta::ipc {
namespace {

// Both targets are accepted, with the scheme in any letter case and an optional trailing '/'.
// EXPECT_EQ compares the std::expected with a plain target value.
TEST(DeepLink, TheKeyboardsTwoLinksAreRead)
{
    struct Case {
        QString url;
        DeepLinkTarget target;
    };
    const Case cases[] = {
        { QStringLiteral("zylDeepLink://open=settings"), DeepLinkTarget::settings },
        { QStringLiteral("zylDeepLink://open=phoneSettings"), DeepLinkTarget::phoneSettings },
        { QStringLiteral("ZYLDEEPLINK://open=settings"), DeepLinkTarget::settings },
        { QStringLiteral("zyldeeplink://open=phoneSettings/"), DeepLinkTarget::phoneSettings },
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDeepLink(c.url), c.target) << c.url.toStdString();
}

TEST(DeepLink, HostileLinksAreRefusedWithTheirReason)
{
    struct Case {
        QString url;
        const char* reason; // a part of the error text
    };
    // 0xd800 is a high surrogate with no low surrogate after it, so isValidUtf16 refuses the
    // string before the character loop runs.
    const QString lone = QStringLiteral("zylDeepLink://open=settings") + QChar(0xd800);
    const Case cases[] = {
        { QString(), "empty" },
        { QStringLiteral("javascript:alert(1)"), "scheme \"javascript\"" },
        { QStringLiteral("file:///etc/passwd"), "scheme \"file\"" },
        { QStringLiteral("https://open=settings"), "scheme \"https\"" },
        { QStringLiteral("open=settings"), "no scheme" },
        { QStringLiteral("zylDeepLink:open=settings"), "no host" },
        { QStringLiteral("zylDeepLink://does-nothing"), "unknown host \"does-nothing\"" },
        { QStringLiteral("zylDeepLink://evil.example.com/?open=settings"),
            "unknown host \"evil.example.com\"" },
        { QStringLiteral("zylDeepLink://x@open=settings"), "user information" },
        { QStringLiteral("zylDeepLink://open=settings:80"), "port" },
        { QStringLiteral("zylDeepLink://open=somethingElse"), "unknown target \"somethingElse\"" },
        { QStringLiteral("zylDeepLink://open=settings=extra"), "unknown target \"settings=extra\"" },
        { QStringLiteral("zylDeepLink://open="), "unknown target \"\"" },
        { QStringLiteral("zylDeepLink://open=settings/more"), "path, query or fragment" },
        { QStringLiteral("zylDeepLink://open=settings?open=phoneSettings"), "path, query or fragment" },
        { QStringLiteral("zylDeepLink://open=settings#x"), "path, query or fragment" },
        { QStringLiteral("zylDeepLink://open=settings\n"), "control characters" },
        { QStringLiteral("zylDeepLink://open=set\u0000tings"), "control characters" },
        { QString::fromUtf8("zylDeepLink://open=\xff\xfesettings"), "not UTF-8" },
        { lone, "not valid text" },
        { QStringLiteral("zylDeepLink://open=settings/") + QString(maxLinkLength, QLatin1Char('a')),
            "longer than 2048" },
    };
    for (const Case& c : cases) {
        const auto parsed = parseDeepLink(c.url);
        // ASSERT stops at an accepted link, because error() must not be read on a success.
        ASSERT_FALSE(parsed) << c.url.left(80).toStdString();
        // A reason only has to appear somewhere in the message, so the wording around it may
        // change.
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos)
            << c.url.left(80).toStdString() << " → " << parsed.error();
    }
}

} // namespace
} // namespace lumetta::ipc
