/*
 * Turns three input sets into layouts. Every input row but the last becomes a row of plain
 * character keys. The last is framed by shift or a numbers/symbols toggle on the left and
 * backspace on the right. A fixed bottom row follows with a type switch, an optional globe, space
 * and return. Localized providers differ from the base only in their input sets and a locale key.
 * StandardKeyboardLayoutProvider picks one of them per call by exact locale identifier, else the
 * base.
 */
#include "platform/typing/KeyboardLayoutProvider.h"

namespace lumetta {
namespace {

KeyboardLayoutItemRow characterRow(const std::vector<QString>& characters, double width = 1.0)
{
    KeyboardLayoutItemRow row;
    for (const QString& c : characters)
        row.push_back({ KeyboardAction::character(c), width });
    return row;
}

} // namespace

InputSetBasedKeyboardLayoutProvider::InputSetBasedKeyboardLayoutProvider(
    InputSet alphabetic, InputSet numeric, InputSet symbolic)
    : alphabetic_(std::move(alphabetic))
    , numeric_(std::move(numeric))
    , symbolic_(std::move(symbolic))
{
}

KeyboardLayout InputSetBasedKeyboardLayoutProvider::keyboardLayout(const KeyboardContext& context) const
{
    // The emoji keyboard is the view's own; a layout asked for it is the letters'.
    const KeyboardType type
        = context.keyboardType() == KeyboardType::emojis ? KeyboardType::alphabetic : context.keyboardType();
    // Any type that is neither alphabetic nor numeric (after the emoji mapping, only symbolic)
    // uses the symbolic set.
    const InputSet& set = type == KeyboardType::alphabetic ? alphabetic_
        : type == KeyboardType::numeric                    ? numeric_
                                                           : symbolic_;
    KeyboardLayout layout;
    const std::size_t rows = set.rows.size();
    // Writing r + 1 < rows avoids unsigned underflow when rows is 0. With 3 input rows, rows 0 and
    // 1 become plain rows, row 2 goes into the framed row, and the layout has 4 rows.
    for (std::size_t r = 0; r + 1 < rows; ++r)
        layout.itemRows.push_back(characterRow(set.rows[r]));

    // The last input row sits between the row's switch key and backspace.
    KeyboardLayoutItemRow last;
    const bool letters = type == KeyboardType::alphabetic;
    // Letters get shift. The numeric and symbolic keyboards each get a switch to the other, so
    // that key toggles between them.
    if (letters)
        last.push_back({ KeyboardAction::shift(), 1.25 });
    else
        last.push_back({ KeyboardAction::keyboardTypeAction(
                             type == KeyboardType::numeric ? KeyboardType::symbolic : KeyboardType::numeric),
            1.25 });
    // With no input rows the framed row holds only the switch key and backspace.
    if (rows > 0) {
        // Fewer, wider punctuation keys fill the row on the number and symbol keyboards.
        for (auto& item : characterRow(set.rows[rows - 1], letters ? 1.0 : 1.4))
            last.push_back(item);
    }
    last.push_back({ KeyboardAction::backspace(), 1.25 });
    layout.itemRows.push_back(std::move(last));

    KeyboardLayoutItemRow bottom;
    // The letters keyboard offers numbers, and both the number and symbol keyboards offer letters.
    bottom.push_back(
        { KeyboardAction::keyboardTypeAction(letters ? KeyboardType::numeric : KeyboardType::alphabetic),
            1.25 });
    // Without the globe the bottom row's widths sum to 1.25 + 5 + 2 = 8.25 units; with it, 9.5.
    if (context.needsInputModeSwitchKey())
        bottom.push_back({ KeyboardAction::nextKeyboard(), 1.25 });
    bottom.push_back({ KeyboardAction::space(), 5.0 });
    bottom.push_back({ KeyboardAction::primary(), 2.0 });
    layout.itemRows.push_back(std::move(bottom));
    return layout;
}

namespace {
// Non-ASCII currency signs are decoded from UTF-8 once, at namespace scope.
const QString euro = QString::fromUtf8("€");
const QString dollar = QStringLiteral("$");
const QString pound = QString::fromUtf8("£");
const QString yen = QString::fromUtf8("¥");
} // namespace

// The base puts the dollar on the numeric keyboard; every localized provider except English puts
// the euro there and moves the dollar to the symbols.
StandardBaseKeyboardLayoutProvider::StandardBaseKeyboardLayoutProvider()
    : InputSetBasedKeyboardLayoutProvider(InputSet::qwerty(), InputSet::standardNumeric(dollar),
        InputSet::standardSymbolic({ euro, pound, yen }))
{
}

LocalizedKeyboardLayoutProvider::LocalizedKeyboardLayoutProvider(
    std::string localeKey, InputSet alphabetic, InputSet numeric, InputSet symbolic)
    : InputSetBasedKeyboardLayoutProvider(std::move(alphabetic), std::move(numeric), std::move(symbolic))
    , localeKey_(std::move(localeKey))
{
}

LocalizedKeyboardLayoutProvider::LocalizedKeyboardLayoutProvider(
    std::string localeKey, const InputSetBasedKeyboardLayoutProvider& layout)
    : LocalizedKeyboardLayoutProvider(std::move(localeKey), layout.alphabeticInputSet(),
        layout.numericInputSet(), layout.symbolicInputSet())
{
}

EnglishKeyboardLayoutProvider::EnglishKeyboardLayoutProvider()
    : LocalizedKeyboardLayoutProvider("en", StandardBaseKeyboardLayoutProvider())
{
}

GermanKeyboardLayoutProvider::GermanKeyboardLayoutProvider()
    : LocalizedKeyboardLayoutProvider("de", InputSet::qwertz(), InputSet::standardNumeric(euro),
        InputSet::standardSymbolic({ dollar, pound, yen }))
{
}

FrenchKeyboardLayoutProvider::FrenchKeyboardLayoutProvider()
    : LocalizedKeyboardLayoutProvider("fr", InputSet::azerty(), InputSet::standardNumeric(euro),
        InputSet::standardSymbolic({ dollar, pound, yen }))
{
}

SpanishKeyboardLayoutProvider::SpanishKeyboardLayoutProvider()
    : LocalizedKeyboardLayoutProvider("es", InputSet::spanish(), InputSet::standardNumeric(euro),
        InputSet::standardSymbolic({ dollar, pound, yen }))
{
}

PortugueseKeyboardLayoutProvider::PortugueseKeyboardLayoutProvider()
    : LocalizedKeyboardLayoutProvider("pt_PT", InputSet::portuguese(), InputSet::standardNumeric(euro),
        InputSet::standardSymbolic({ dollar, pound, yen }))
{
}

LocalizedProviders standardLocalizedKeyboardLayoutProviders()
{
    // Order matters: keyboardLayoutProvider returns the first provider whose key matches.
    return { std::make_shared<EnglishKeyboardLayoutProvider>(),
        std::make_shared<GermanKeyboardLayoutProvider>(), std::make_shared<FrenchKeyboardLayoutProvider>(),
        std::make_shared<SpanishKeyboardLayoutProvider>(),
        std::make_shared<PortugueseKeyboardLayoutProvider>() };
}

StandardKeyboardLayoutProvider::StandardKeyboardLayoutProvider(
    std::shared_ptr<const KeyboardLayoutProvider> baseProvider, LocalizedProviders localizedProviders)
    : baseProvider_(
        baseProvider ? std::move(baseProvider) : std::make_shared<StandardBaseKeyboardLayoutProvider>())
    , localizedProviders_(std::move(localizedProviders))
{
}

const KeyboardLayoutProvider& StandardKeyboardLayoutProvider::keyboardLayoutProvider(
    const KeyboardContext& context) const
{
    for (const auto& provider : localizedProviders_) {
        // Null entries are skipped. Comparison is exact string equality, so a context locale of
        // "de_DE" does not match "de" and gets the base layout.
        if (provider && provider->localeKey() == context.locale().identifier())
            return *provider;
    }
    return *baseProvider_;
}

KeyboardLayout StandardKeyboardLayoutProvider::keyboardLayout(const KeyboardContext& context) const
{
    // Provider selection is redone on every call; nothing is cached.
    return keyboardLayoutProvider(context).keyboardLayout(context);
}

} // namespace lumetta
