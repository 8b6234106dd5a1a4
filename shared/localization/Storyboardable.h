#pragma once

#include "platform/ui/ViewController.h"
#include "shared/localization/NibLoader.h"

#include <QString>
#include <QWidget>
#include <memory>

namespace lumetta {

// Stops the program with "Unable to Instantiate View Controller With Storyboard Identifier "
// followed by `identifier`: a storyboard without the expected scene is a programming error.
[[noreturn]] void storyboardInstantiationFailed(const QString& identifier);

// The scene `identifier` of the storyboard `storyboardName`: a storyboard is the interface file
// ":/ui/<storyboardName>.ui"; a scene is its top-level widget or one of that widget's direct
// children whose object name is the identifier. Null when there is none.
std::unique_ptr<QWidget> loadStoryboardScene(const QString& storyboardName, const QString& identifier);

// Screens made from a storyboard. The adopting screen names its storyboard with a static
// storyboardName() and has a default constructor:
//
//     class WebViewViewController : public ViewController, public Storyboardable<WebViewViewController> {
//         Q_OBJECT
//     public:
//         static QString storyboardName() { return QStringLiteral("WebView"); }
//     };
//
// instantiate() makes the screen with the scene named after the class ("WebViewViewController")
// as its view, and stops the program when the storyboard has no such scene.
template <class Controller> class Storyboardable {
public:
    static std::unique_ptr<Controller> instantiate()
    {
        const QString identifier = NibLoader::unqualifiedClassName(Controller::staticMetaObject);
        std::unique_ptr<QWidget> scene = loadStoryboardScene(Controller::storyboardName(), identifier);
        if (!scene)
            storyboardInstantiationFailed(identifier);
        auto controller = std::make_unique<Controller>();
        controller->setView(std::move(scene));
        return controller;
    }
};

} // namespace lumetta
