#pragma once

#include <string_view>

namespace lumetta::app {

// Names the companion application's screens observe on their notification centre. The
// application's lifecycle bridge posts them (startup/); tests post them directly.

// The application comes back to the foreground (the user returns from the device's Settings).
inline constexpr std::string_view applicationWillEnterForegroundNotification
    = "UIApplicationWillEnterForegroundNotification";

// The on-screen keyboard is about to show or hide. "will show" carries the keyboard's end frame in
// window coordinates as userInfo {"endFrame": {"x": .., "y": .., "width": .., "height": ..}};
// a notification without it is ignored by its observers.
inline constexpr std::string_view keyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr std::string_view keyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr std::string_view keyboardFrameEndUserInfoKey = "endFrame";

} // namespace lumetta::app
