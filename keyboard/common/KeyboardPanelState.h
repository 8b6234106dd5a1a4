#pragma once

#include <QString>

namespace lumetta {

// Which panel the keyboard shows over its keys. `sorry` carries a localization key whose text
// goes into the failure panel's description (every caller passes the empty key).
class KeyboardPanelState {
public:
    enum class Kind { allowFullAccess, connection, nothingRise, suggestion, sorry };

    static KeyboardPanelState allowFullAccess() { return KeyboardPanelState(Kind::allowFullAccess); }
    static KeyboardPanelState connection() { return KeyboardPanelState(Kind::connection); }
    static KeyboardPanelState nothingRise() { return KeyboardPanelState(Kind::nothingRise); }
    static KeyboardPanelState suggestion() { return KeyboardPanelState(Kind::suggestion); }
    static KeyboardPanelState sorry(QString messageKey = {})
    {
        return KeyboardPanelState(Kind::sorry, std::move(messageKey));
    }

    Kind kind() const { return kind_; }
    // The failure panel's message key; empty for every other state.
    const QString& messageKey() const { return messageKey_; }

    bool operator==(const KeyboardPanelState&) const = default;

private:
    explicit KeyboardPanelState(Kind kind, QString messageKey = {})
        : kind_(kind)
        , messageKey_(std::move(messageKey))
    {
    }

    Kind kind_;
    QString messageKey_;
};

} // namespace lumetta
