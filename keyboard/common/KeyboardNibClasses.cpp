/*
 * Registers KeyboardButton with NibLoader under its class name, once per process.
 */
#include "keyboard/common/KeyboardNibClasses.h"

#include "keyboard/common/KeyboardButton.h"
#include "shared/localization/NibLoader.h"

namespace lumetta {

void registerKeyboardNibClasses()
{
    // The initializer runs on the first call only, so later calls skip registration.
    static const bool registered = [] {
        NibLoader::registerClass<KeyboardButton>(QStringLiteral("KeyboardButton"));
        return true;
    }();
    (void)registered;
}

} // namespace lumetta
