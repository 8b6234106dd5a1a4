#pragma once

// Lumetta's deep links, the one call the keyboard makes into the companion application:
// "zylDeepLink://open=settings" and "zylDeepLink://open=phoneSettings".
//
// A link is read as a URL: the scheme is "zylDeepLink" (in any letter case, as schemes are), the
// authority (the "host") is exactly "open=<target>" with a known target, and nothing follows but
// an optional "/". Everything else is refused with a reason meant for a person: a link that is
// empty, longer than maxLength, not valid text (unpaired surrogates, control characters), of
// another scheme, with user information or a port, an unknown host or target, a path, a query or
// a fragment. Reading the text after the last "=" alone would take
// "zylDeepLink://evil.example.com/?open=settings" for the settings link.
//
// Functions only; safe from any thread.

#include <QString>
#include <expected>
#include <string>

namespace lumetta::ipc {

enum class DeepLinkTarget {
    settings, // the companion application's settings screen
    phoneSettings, // the application's page in the phone's Settings
};

inline constexpr qsizetype maxLinkLength = 2048;

// Whether `url` is written in the deep links' scheme (what it then says is parseDeepLink's job).
bool hasDeepLinkScheme(const QString& url);

std::expected<DeepLinkTarget, std::string> parseDeepLink(const QString& url);

// The checks every link a program is asked to open passes first: not empty, at most maxLinkLength
// characters, valid text without control characters, with a scheme. Returns the scheme in lower
// case.
std::expected<QString, std::string> checkLinkText(const QString& url);

} // namespace lumetta::ipc
