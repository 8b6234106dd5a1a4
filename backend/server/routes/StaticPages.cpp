/*
 * Serves the token-free content: generated SVG icons and two fixed HTML pages. Icons are drawn by
 * one template, a coloured 48×48 circle with a centred glyph, and featureIcon looks a feature's
 * glyph and colour up by identifier. The page HTML is built once, when the static strings are
 * initialised; each handler then only copies it into the response.
 */
#include "backend/server/routes/StaticPages.h"

#include "backend/server/routes/Responses.h"

#include <array>
#include <httplib.h>
#include <optional>
#include <string>
#include <string_view>

namespace lumetta::routes {
namespace {

// The colour is a six-digit hex code without the '#' (the template supplies it); the glyph is
// drawn in white, bold, size 20, centred at x 24.
std::string iconSvg(std::string_view glyph, std::string_view colour)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
           "<circle cx=\"24\" cy=\"24\" r=\"22\" fill=\"#"
        + std::string(colour)
        + "\"/>"
          "<text x=\"24\" y=\"31\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"20\" "
          "font-weight=\"bold\""
          " text-anchor=\"middle\" fill=\"#FFFFFF\">"
        + std::string(glyph) + "</text></svg>";
}

// A linear search of the six feature entries; nullopt means the name is not a feature, which lets
// icon() go on to try its other names.
std::optional<std::string> featureIcon(std::string_view identifier)
{
    struct Icon {
        std::string_view feature, glyph, colour;
    };
    // The identifiers must match the feature identifiers the category route puts in icon URLs, or
    // those links answer 404.
    constexpr std::array icons { Icon { "spelling", "Aa", "037AFF" }, Icon { "grammar", "\u00B6", "34C759" },
        Icon { "formal", "\u00A7", "5856D6" }, Icon { "friendly", "\u263A", "FF9500" },
        Icon { "shorter", "\u21E4", "FF2D55" }, Icon { "emojify", "\u2736", "AF52DE" } };
    for (const auto& icon : icons)
        if (icon.feature == identifier)
            return iconSvg(icon.glyph, icon.colour);
    return std::nullopt;
}

// Wraps a body in a minimal UTF-8 HTML document; the title appears both in the tab title and as
// the page's h1 heading.
std::string page(std::string_view title, std::string_view body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width\">"
           "<title>"
        + std::string(title)
        + "</title><style>body{font-family:sans-serif;margin:1.5em;line-height:1.5}"
          "</style></head><body><h1>"
        + std::string(title) + "</h1>" + std::string(body) + "</body></html>";
}

// Built during static initialisation, so every request for the page serves the same string without
// rebuilding it.
const std::string privacyHtml = page("Privacy Policy",
    "<p>Lumetta sends the text you ask it to improve, the chosen writing feature, your keyboard language and "
    "a "
    "random installation identifier to this service. The text is used only to compute suggestions; it is "
    "neither "
    "stored nor logged.</p><p>The installation identifier is stored so that the service recognises the "
    "installation. It is not linked to your name, your contacts or your device.</p><p>Nothing is sold or "
    "shared "
    "with third parties.</p>");

const std::string termsHtml = page("Terms of Use",
    "<p>Lumetta offers writing suggestions as they are, without any warranty. You decide which suggestion to "
    "use "
    "and remain responsible for what you write.</p><p>Do not use the service to process texts you are not "
    "allowed "
    "to share.</p><p>These terms may change with new versions of the application.</p>");

} // namespace

// The name comes from the route's first capture group, for example "formal" from
// "/icons/formal.svg". Feature icons are checked first, then "app", then "keyboard"; any other
// name gets a 404 envelope.
void icon(const httplib::Request& req, httplib::Response& res)
{
    const std::string name = req.matches[1];
    std::optional<std::string> svg = featureIcon(name);
    if (!svg && name == "app")
        svg = iconSvg("L", "037AFF");
    if (!svg && name == "keyboard")
        svg = iconSvg("\u2328", "037AFF");
    if (!svg) {
        fail(res, 404, "No icon " + name);
        return;
    }
    // The cache header is only set on a successful icon, so a 404 is never cached for a day.
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(*svg, "image/svg+xml");
}

void privacyPage(const httplib::Request&, httplib::Response& res)
{
    res.set_content(privacyHtml, "text/html; charset=utf-8");
}

void termsPage(const httplib::Request&, httplib::Response& res)
{
    res.set_content(termsHtml, "text/html; charset=utf-8");
}

} // namespace lumetta::routes
