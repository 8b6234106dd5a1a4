#pragma once

namespace lumetta {

// The interface style the system is in (light or dark mode); unspecified until known.
enum class UserInterfaceStyle { unspecified, light, dark };

// The appearance a host text field asks its keyboard for. Values match the platform's.
enum class KeyboardAppearance : int { defaultAppearance = 0, dark = 1, light = 2 };

} // namespace lumetta
