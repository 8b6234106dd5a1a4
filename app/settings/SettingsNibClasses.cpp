/*
 * Registers SectionedTableView and SwitchControl with NibLoader under their class names.
 */
#include "app/settings/SettingsNibClasses.h"

#include "app/settings/SectionedTableView.h"
#include "app/settings/SwitchControl.h"
#include "shared/localization/NibLoader.h"

namespace lumetta::app {

void registerSettingsNibClasses()
{
    // The static's initializer runs only on the first call, so later calls register nothing again.
    static const bool registered = [] {
        NibLoader::registerClass<SectionedTableView>(QStringLiteral("SectionedTableView"));
        NibLoader::registerClass<SwitchControl>(QStringLiteral("SwitchControl"));
        return true;
    }();
    (void)registered;
}

} // namespace lumetta::app
