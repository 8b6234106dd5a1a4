/*
 * Holds the helpers that the set-up screens share: loading an interface file and its named parts,
 * showing named images, reading the keyboard state, ending the onboarding and moving to the home
 * screen. Missing interface parts end the program through qFatal rather than returning null, so
 * callers use the returned pointers without checking them. goHome chains two delayed steps on the
 * main queue and holds the screens through QPointer, so each step does nothing once a screen it
 * needs is gone.
 */
#include "app/setup/SetupSupport.h"

#include "app/common/AppStyle.h"
#include "platform/ui/Window.h"
#include "shared/localization/NibLoader.h"
#include "state/settings/ApplicationStorageManager.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QPointer>
#include <QtGlobal>

namespace lumetta::app::setup {

std::unique_ptr<QWidget> loadScreenView(const QString& name)
{
    std::unique_ptr<QWidget> view = NibLoader::instantiate(name);
    if (!view)
        qFatal("Unable to load the interface file %s", qPrintable(name));
    return view;
}

QWidget* requiredChild(const QWidget& root, const char* name, const QMetaObject& type)
{
    for (QWidget* child : root.findChildren<QWidget*>(QString::fromLatin1(name))) {
        // findChildren searches the whole subtree, and the first child of the requested type wins,
        // so a widget with the same name but another type is passed over.
        if (type.cast(child) != nullptr) {
            // Setting the accessible name to the object name lets the part be found by name
            // through accessibility, as the tests do with pressAccessible.
            child->setAccessibleName(QString::fromLatin1(name));
            return child;
        }
    }
    qFatal("The interface file %s has no %s named %s", qPrintable(root.objectName()), type.className(), name);
}

void showImage(QLabel& imageView, const QString& name, const QSize& size)
{
    imageView.setProperty("imageName", name);
    imageView.setPixmap(appPixmap(name, size));
}

KeyboardState readKeyboardState(const KeyboardStateContext* context)
{
    KeyboardState state;
    // No context reads as all false.
    if (context == nullptr)
        return state;
    state.enabled = context->isKeyboardEnabled();
    // Full access is asked only after the keyboard is found enabled; otherwise it stays false.
    state.fullAccess = state.enabled && context->isFullAccessEnabled();
    state.active = context->isKeyboardActive();
    return state;
}

void markOnboardingFinished(const AppServices& services)
{
    if (services.settings != nullptr)
        (void)services.settings->userDefaults->setBool(rawValue(ApplicationStorageKey::showOnboarding), true);
    if (services.storage != nullptr)
        services.storage->shouldShowOnboarding = false;
}

bool goHome(ViewController& from, const AppServices& services)
{
    QPointer<Window> window = Window::keyWindow();
    if (window.isNull() || !services.screens.home)
        return false;
    std::unique_ptr<ViewController> home = services.screens.home();
    if (!home)
        return false;
    home->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    QPointer<ViewController> self(&from);
    // home moves into the closure; if self is gone when the closure runs, the home screen is
    // dropped without being shown.
    MainQueue::main().asyncAfter(homePresentationDelay, [self, window, home = std::move(home)]() mutable {
        if (self.isNull())
            return;
        QPointer<ViewController> homeRef(home.get());
        self->present(std::move(home), true, [homeRef, window] {
            MainQueue::main().asyncAfter(homeRootDelay, [homeRef, window] {
                if (homeRef.isNull() || window.isNull())
                    return;
                // Taken out of its presenter, the home screen stays on screen as the new root;
                // the screens beneath leave with the old root.
                if (std::unique_ptr<ViewController> owned = homeRef->detachFromPresentingViewController())
                    window->setRootViewController(std::move(owned));
            });
        });
    });
    return true;
}

} // namespace lumetta::app::setup
