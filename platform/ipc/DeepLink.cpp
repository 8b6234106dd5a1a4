/*
 * Checks link text in two stages. checkLinkText applies the checks any opened link must pass and
 * returns the lower-cased scheme. parseDeepLink builds on it and accepts only the two open=
 * targets of the zylDeepLink scheme, giving every refusal a reason with the offending part quoted.
 */
#include "platform/ipc/DeepLink.h"

#include <QRegularExpression>

namespace lumetta::ipc {
namespace {

std::string quoted(QStringView text)
{
    // Quotes make the exact start and end of an offending part visible in a message, even when
    // that part is empty.
    return '"' + text.toString().toStdString() + '"';
}

} // namespace

std::expected<QString, std::string> checkLinkText(const QString& url)
{
    if (url.isEmpty())
        return std::unexpected("the link is empty");
    if (url.size() > maxLinkLength)
        return std::unexpected("the link is longer than " + std::to_string(maxLinkLength) + " characters");
    if (!url.isValidUtf16())
        return std::unexpected("the link is not valid text");
    for (const QChar c : url) {
        // U+FFFD is refused too because QString::fromUtf8 puts it in place of bytes that are not
        // UTF-8, so input such as "\xff\xfe" is caught here.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter)
            return std::unexpected("the link holds control characters or bytes that are not UTF-8");
    }
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const auto match = scheme.match(url);
    if (!match.hasMatch())
        return std::unexpected("the link has no scheme");
    return match.captured(1).toLower();
}

bool hasDeepLinkScheme(const QString& url)
{
    return url.startsWith(QLatin1String("zyldeeplink:"), Qt::CaseInsensitive);
}

std::expected<DeepLinkTarget, std::string> parseDeepLink(const QString& url)
{
    auto scheme = checkLinkText(url);
    if (!scheme)
        return std::unexpected(scheme.error());
    if (*scheme != QLatin1String("zyldeeplink"))
        return std::unexpected("the scheme " + quoted(*scheme) + " is not Lumetta's (zylDeepLink)");
    // Skips the scheme and its ':'. Lower-casing keeps an ASCII scheme's length, so this also
    // works for "ZYLDEEPLINK:".
    QStringView rest = QStringView(url).sliced(scheme->size() + 1);
    if (!rest.startsWith(QLatin1String("//")))
        return std::unexpected("the link has no host");
    rest = rest.sliced(2);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
        ++end;
    const QStringView host = rest.first(end);
    const QStringView tail = rest.sliced(end);
    if (host.contains(u'@') || host.contains(u':'))
        return std::unexpected("the host " + quoted(host) + " carries user information or a port");
    if (!host.startsWith(QLatin1String("open=")))
        return std::unexpected("unknown host " + quoted(host) + " (expected \"open=<target>\")");
    if (!tail.isEmpty() && tail != QLatin1String("/"))
        return std::unexpected("the link has a path, query or fragment " + quoted(tail));
    // Drops the five characters of "open=". A host of "open=settings=extra" leaves the target
    // "settings=extra", which matches neither name.
    const QStringView target = host.sliced(5);
    if (target == QLatin1String("settings"))
        return DeepLinkTarget::settings;
    if (target == QLatin1String("phoneSettings"))
        return DeepLinkTarget::phoneSettings;
    return std::unexpected("unknown target " + quoted(target));
}

} // namespace lumetta::ipc
