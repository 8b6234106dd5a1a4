#pragma once

#include "app/common/AppServices.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

namespace lumetta::app::setup {

// Helpers the set-up screens share. Main thread only.

// The interface file `name` as a screen's view; the program stops when it is missing, as an
// interface file is part of the program.
std::unique_ptr<QWidget> loadScreenView(const QString& name);

// The widget named `name` under `root`; the program stops when the interface file lacks it.
QWidget* requiredChild(const QWidget& root, const char* name, const QMetaObject& type);
template <class T> T* requiredChild(const QWidget& root, const char* name)
{
    return static_cast<T*>(requiredChild(root, name, T::staticMetaObject));
}

// Shows the application's image `name` in `imageView` and remembers the name in its "imageName"
// property (what the view shows, for automation).
void showImage(QLabel& imageView, const QString& name, const QSize& size);

// What the keyboard state context answers, read once.
struct KeyboardState {
    bool enabled = false;
    bool fullAccess = false; // only asked when the keyboard is enabled
    bool active = false;
    bool permissionsGranted() const { return enabled && fullAccess; }
};
KeyboardState readKeyboardState(const KeyboardStateContext* context);

// Ends the onboarding: "showOnboarding" true in the standard suite, and the flag's field false.
void markOnboardingFinished(const AppServices& services);

// Makes the home screen the key window's root, from `from`: the home screen is made at once
// with the over-full-screen style, presented from `from` after homePresentationDelay, and
// becomes the root homeRootDelay after that presentation completed. Nothing happens without a
// key window, without a home screen entry, or when `from` is gone before the presentation.
// Returns whether the transition was started.
inline constexpr Seconds homePresentationDelay { 1.0 };
inline constexpr Seconds homeRootDelay { 0.3 };
bool goHome(ViewController& from, const AppServices& services);

} // namespace lumetta::app::setup
