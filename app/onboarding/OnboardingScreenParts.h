#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <memory>

namespace lumetta::app {

// What the onboarding screens share. Main thread only.

// Makes this folder's widget classes (LinkTextView, HowToUseVideoView, QWebEngineView) available
// to interface files. Idempotent.
void registerOnboardingNibClasses();

// The screen's interface file ":/ui/<className>.ui" (null when missing), with this folder's
// widget classes available to it.
std::unique_ptr<QWidget> loadOnboardingView(const QString& className);

// View background appBackground, title appTextPrimary, continue button title appButtonTitle on
// appAccentBackground.
void styleOnboardingScreen(QWidget& view, QLabel* titleLabel, QAbstractButton* continueButton);

} // namespace lumetta::app
