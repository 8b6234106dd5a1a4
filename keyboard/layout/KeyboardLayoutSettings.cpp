/*
 * Copies the stored keyboard settings onto a controller's contexts. The copying happens at view
 * load, at layout set-up, and when the keyboard goes away; each step reads its values afresh. The
 * locale is restored only while its language is still selected, and the layout provider is rebuilt
 * from the standard localized providers for the selected languages.
 */
#include "keyboard/layout/KeyboardLayoutSettings.h"

#include "keyboard/layout/ZylLayoutProvider.h"
#include "state/settings/SharedSettings.h"
#include "state/settings/UserDefaultsUtility.h"

#include <algorithm>

namespace lumetta::KeyboardLayoutSettings {

void applySettingsAtLoad(KeyboardInputViewController& controller, const UserDefaultsUtility& settings)
{
    const SharedSettings& declared = SharedSettings::declared();
    auto& keyboard = controller.keyboardContext();
    const auto persisted = settings.value(declared.persistedLocaleId);
    // Uses the persisted id if one is stored, otherwise the system locale.
    keyboard.setLocalePresentationLocale(
        persisted ? QLocale(QString::fromStdString(*persisted)) : QLocale::system());
    keyboard.setSpaceLongPressBehavior(SpaceLongPressBehavior::openLocaleContextMenu);

    const bool tapHaptic = settings.value(declared.tapHaptic);
    const bool autoCorrection = settings.value(declared.autoCorrection);
    auto& feedback = controller.feedbackContext();
    feedback.isAudioFeedbackEnabled = settings.value(declared.tapVoice);
    feedback.isHapticFeedbackEnabled = tapHaptic;
    // Autocorrect and autocomplete both follow autoCorrection. The predictive setting is not read
    // here.
    controller.autocompleteContext().setAutocorrectEnabled(autoCorrection);
    controller.autocompleteContext().setAutocompleteEnabled(autoCorrection);
    feedback.hapticFeedbackForKeyPress = tapHaptic ? HapticFeedback::lightImpact : HapticFeedback::none;
}

void applyLocalesAndLayout(KeyboardInputViewController& controller, const UserDefaultsUtility& settings,
    const std::function<void()>& subscribe)
{
    const SharedSettings& declared = SharedSettings::declared();
    auto& keyboard = controller.keyboardContext();
    const KeyboardLocale fallback = KeyboardLocale::english();
    const auto languages = settings.value(declared.languageTypes);
    auto selected = [&](const std::string& identifier) {
        return std::ranges::any_of(
            languages, [&](LanguageType l) { return l.localeIdentifier() == identifier; });
    };

    const auto persisted = settings.value(declared.persistedLocaleId);
    // Persisted "de" with only English selected falls back to "en".
    keyboard.setLocale(persisted && selected(*persisted) ? KeyboardLocale(*persisted) : fallback);

    LocalizedProviders kept;
    // The kept providers follow the order of the standard list, not the selection, so selecting
    // Deutsch then English gives en, de.
    for (const auto& provider : standardLocalizedKeyboardLayoutProviders()) {
        if (selected(provider->localeKey()))
            kept.push_back(provider);
    }

    // Runs before setLocales, so the callback sees the previous locales; a fresh controller has
    // none.
    if (subscribe)
        subscribe();

    std::vector<KeyboardLocale> locales;
    for (const auto& provider : kept)
        locales.emplace_back(provider->localeKey());
    keyboard.setLocales(std::move(locales));
    controller.setLayoutProvider(
        std::make_shared<ZylLayoutProvider>(ZylLayoutProvider::standardBaseProvider(), std::move(kept)));
}

void persistLocale(KeyboardInputViewController& controller, const UserDefaultsUtility& settings)
{
    (void)settings.setValue(
        SharedSettings::declared().persistedLocaleId, controller.keyboardContext().locale().identifier());
}

} // namespace lumetta::KeyboardLayoutSettings
