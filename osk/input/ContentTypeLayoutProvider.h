#pragma once

#include "platform/typing/KeyboardLayoutProvider.h"
#include "platform/typing/TextDocumentProxy.h"

#include <memory>

namespace lumetta::osk {

// The keyboard's layout for the kind of text a field takes: an email field's letters gain "@"
// and "." beside the space bar, a URL field's "/" and "."; other fields get the base layouts
// unchanged. (Number and phone fields open on the number keys: that is the keyboard type, which
// the host sets, not the layout.) A value over the base provider; the field's traits are fixed
// for its life, so a new field gets a new provider.
class ContentTypeLayoutProvider final : public KeyboardLayoutProvider {
public:
    ContentTypeLayoutProvider(std::shared_ptr<const KeyboardLayoutProvider> base, TextInputTraits traits);

    KeyboardLayout keyboardLayout(const KeyboardContext& context) const override;

    const std::shared_ptr<const KeyboardLayoutProvider>& base() const { return base_; }
    const TextInputTraits& traits() const { return traits_; }

private:
    std::shared_ptr<const KeyboardLayoutProvider> base_;
    TextInputTraits traits_;
};

} // namespace lumetta::osk
