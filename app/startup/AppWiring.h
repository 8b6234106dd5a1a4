#pragma once

#include "app/common/AppServices.h"
#include "platform/analytics/AttributionClient.h"

#include <memory>

namespace lumetta::app {

// Puts the application's real screens and its attribution start into `services` (the process's
// AppServices::shared() in the program). Each factory gives its screen `services` itself, read
// when the screen is made, so every screen sees the fully wired set. `attributionDelegate` (the
// application delegate) becomes the attribution client's delegate when a screen starts it.
// Call once at start, before the scene connects. Main thread.
void wireApplication(AppServices& services, std::weak_ptr<AttributionDelegate> attributionDelegate);

// Only the screens: every entry of `services.screens` whose screen is part of this program.
void wireScreens(AppServices& services);

} // namespace lumetta::app
