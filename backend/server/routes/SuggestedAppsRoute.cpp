/*
 * Answers the fixed list of two recommended apps. Their icon URLs are built on the serving
 * listener's base address, so they resolve to the "app" and "keyboard" icons served from the same
 * place.
 */
#include "backend/server/WireFormat.h"
#include "backend/server/routes/ApiRoutes.h"
#include "backend/server/routes/Responses.h"

#include <httplib.h>
#include <vector>

namespace lumetta::routes {

void suggestedApps(const Listener& listener, httplib::Response& res)
{
    const std::string base = listener.baseUrl() + "/icons/";
    // These icon names must stay the ones icon() accepts besides the feature names ("app" and
    // "keyboard"); any other name would link to a 404.
    std::vector<wire::SuggestedApp> apps {
        { "Lumetta", "app.lumetta", base + "app.svg" },
        { "Lumetta Keyboard", "app.lumetta.keys", base + "keyboard.svg" },
    };
    answer(res, 200, wire::success("Success", std::move(apps)));
}

} // namespace lumetta::routes
