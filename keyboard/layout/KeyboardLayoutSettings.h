#pragma once

#include "platform/typing/KeyboardInputViewController.h"

#include <functional>

namespace lumetta {

class UserDefaultsUtility;

// How the keyboard's stored settings become the toolkit's configuration. The controller runs
// each step at its moment; every step reads the settings afresh, by their declarations in
// SharedSettings. Main thread.
namespace KeyboardLayoutSettings {

// In the controller's view-loaded step, before the base class's: the locale-presentation locale,
// the space long-press behaviour (the language menu), audio and haptic feedback, autocorrect and
// autocomplete (both follow autoCorrection), and the haptic of a key press.
void applySettingsAtLoad(KeyboardInputViewController& controller, const UserDefaultsUtility& settings);

// In the toolkit's set-up completion: the starting locale, the kept localized providers, the
// locales and a new ZylLayoutProvider. `subscribe` runs where the controller subscribes to the
// primary language (after the providers are chosen, before the locales are set).
void applyLocalesAndLayout(KeyboardInputViewController& controller, const UserDefaultsUtility& settings,
    const std::function<void()>& subscribe = {});

// When the keyboard goes away: the current locale becomes persistedLocaleId.
void persistLocale(KeyboardInputViewController& controller, const UserDefaultsUtility& settings);

} // namespace KeyboardLayoutSettings

} // namespace lumetta
