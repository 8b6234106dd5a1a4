#pragma once

namespace lumetta {

// Lets the keyboard's interface files name its own widget classes (KeyboardButton). Every
// keyboard view calls it before loading its file; only the first call registers. Main thread.
void registerKeyboardNibClasses();

} // namespace lumetta
