#pragma once

// The routes without access token: feature and app icons, and the privacy and terms pages.
// Their contents are built once; any thread.

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace lumetta::routes {

// GET /icons/<name>.svg: a feature's icon, "app" or "keyboard"; 404 for any other name. The
// request must come from a route whose first match group is the name.
void icon(const httplib::Request& req, httplib::Response& res);
// GET /privacy
void privacyPage(const httplib::Request& req, httplib::Response& res);
// GET /terms
void termsPage(const httplib::Request& req, httplib::Response& res);

} // namespace lumetta::routes
