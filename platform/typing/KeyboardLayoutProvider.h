#pragma once

#include "platform/typing/InputSet.h"
#include "platform/typing/KeyboardContext.h"
#include "platform/typing/KeyboardLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace lumetta {

// Makes the layout the keyboard shows for a context (its keyboard type, locale, locales).
// Providers are immutable after construction and may be shared.
class KeyboardLayoutProvider {
public:
    virtual ~KeyboardLayoutProvider() = default;
    virtual KeyboardLayout keyboardLayout(const KeyboardContext& context) const = 0;
};

// Builds layouts from three input sets, adding shift, backspace, the type switches, the globe
// (when the context needs it), space and return.
class InputSetBasedKeyboardLayoutProvider : public KeyboardLayoutProvider {
public:
    InputSetBasedKeyboardLayoutProvider(InputSet alphabetic, InputSet numeric, InputSet symbolic);

    KeyboardLayout keyboardLayout(const KeyboardContext& context) const override;

    const InputSet& alphabeticInputSet() const { return alphabetic_; }
    const InputSet& numericInputSet() const { return numeric_; }
    const InputSet& symbolicInputSet() const { return symbolic_; }

private:
    InputSet alphabetic_;
    InputSet numeric_;
    InputSet symbolic_;
};

// The standard base layout: QWERTY letters, numbers with "$", symbols with "€", "£", "¥". The
// English provider shows it, and a StandardKeyboardLayoutProvider falls back to it.
class StandardBaseKeyboardLayoutProvider final : public InputSetBasedKeyboardLayoutProvider {
public:
    StandardBaseKeyboardLayoutProvider();
};

// A layout provider for one language, named by its locale key ("en", "de", "pt_PT", ...).
class LocalizedKeyboardLayoutProvider : public InputSetBasedKeyboardLayoutProvider {
public:
    LocalizedKeyboardLayoutProvider(
        std::string localeKey, InputSet alphabetic, InputSet numeric, InputSet symbolic);
    // The input sets of `layout` under this locale key.
    LocalizedKeyboardLayoutProvider(std::string localeKey, const InputSetBasedKeyboardLayoutProvider& layout);
    const std::string& localeKey() const { return localeKey_; }

private:
    std::string localeKey_;
};

class EnglishKeyboardLayoutProvider final : public LocalizedKeyboardLayoutProvider {
public:
    EnglishKeyboardLayoutProvider();
};
class GermanKeyboardLayoutProvider final : public LocalizedKeyboardLayoutProvider {
public:
    GermanKeyboardLayoutProvider();
};
class FrenchKeyboardLayoutProvider final : public LocalizedKeyboardLayoutProvider {
public:
    FrenchKeyboardLayoutProvider();
};
class SpanishKeyboardLayoutProvider final : public LocalizedKeyboardLayoutProvider {
public:
    SpanishKeyboardLayoutProvider();
};
class PortugueseKeyboardLayoutProvider final : public LocalizedKeyboardLayoutProvider {
public:
    PortugueseKeyboardLayoutProvider();
};

using LocalizedProviders = std::vector<std::shared_ptr<const LocalizedKeyboardLayoutProvider>>;

// The toolkit's localized providers, in its fixed order: English, German, French, Spanish,
// Portuguese (locale keys "en", "de", "fr", "es", "pt_PT").
LocalizedProviders standardLocalizedKeyboardLayoutProviders();

// The standard provider: the localized provider whose locale key is the context's locale
// identifier, else the base provider (a StandardBaseKeyboardLayoutProvider when null). Subclasses adjust the
// result by overriding keyboardLayout() and calling this class's version first.
class StandardKeyboardLayoutProvider : public KeyboardLayoutProvider {
public:
    StandardKeyboardLayoutProvider(
        std::shared_ptr<const KeyboardLayoutProvider> baseProvider, LocalizedProviders localizedProviders);

    KeyboardLayout keyboardLayout(const KeyboardContext& context) const override;

    // The provider used for `context`.
    const KeyboardLayoutProvider& keyboardLayoutProvider(const KeyboardContext& context) const;
    const KeyboardLayoutProvider& baseProvider() const { return *baseProvider_; }
    const LocalizedProviders& localizedProviders() const { return localizedProviders_; }

private:
    std::shared_ptr<const KeyboardLayoutProvider> baseProvider_;
    LocalizedProviders localizedProviders_;
};

} // namespace lumetta
