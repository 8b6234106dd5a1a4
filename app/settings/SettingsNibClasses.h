#pragma once

namespace lumetta::app {

// Makes the settings folder's own widget classes (SectionedTableView, SwitchControl) available to
// its interface files. Idempotent; the screens and cells call it before loading a file.
void registerSettingsNibClasses();

} // namespace lumetta::app
