#pragma once

#include "osk/tests/KeyReportReader.h"
#include "osk/tests/VirtualPointer.h"

#include <QString>

namespace lumetta::osk::testing {

// Types `text` on lumetta-osk as a person would, key by key through the pointer, with shift for
// the other case and the layer keys for digits and symbols; each tap once the keyboard has
// settled, and counted once the host's text (the file `entryFile`, replaced whole on every
// change) has changed. False when no key types a character or the host did not change.
bool typeByTaps(
    const KeyReportReader& keys, VirtualPointer& pointer, const QString& text, const QString& entryFile);

// Taps the control so named; false when it is not shown.
bool tapControl(const KeyReportReader& keys, VirtualPointer& pointer, const QString& name);

} // namespace lumetta::osk::testing
