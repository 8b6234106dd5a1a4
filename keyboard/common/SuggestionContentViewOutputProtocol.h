#pragma once

#include "keyboard/common/KeyboardPanelState.h"
#include "platform/typing/TextDocumentProxy.h"

#include <QObject>

namespace lumetta {

// What the suggestion panel needs of its host besides KeyboardShowable: switching to another
// panel, and the host field it edits. Main thread.
class SuggestionContentViewOutputProtocol {
public:
    virtual ~SuggestionContentViewOutputProtocol() = default;
    virtual void show(const KeyboardPanelState& state) = 0;
    virtual TextDocumentProxy& textDocumentProxy() const = 0;
};

} // namespace lumetta

#define LumettaSuggestionContentViewOutputProtocol_iid "app.lumetta.SuggestionContentViewOutputProtocol"
Q_DECLARE_INTERFACE(
    lumetta::SuggestionContentViewOutputProtocol, LumettaSuggestionContentViewOutputProtocol_iid)
