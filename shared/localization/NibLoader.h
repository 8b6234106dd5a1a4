#pragma once

#include <QMetaObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace lumetta {

// Loads interface files (`.ui`, made with Qt Designer) from the program's resources at
// ":/ui/<name>.ui" with QUiLoader, then applies their localization keys (XIBLocalizable).
// Designer plugins are never loaded: widgets of our own classes are made by the factories
// registered here, by the class name the file gives (unqualified: "ShimmerView").
// Main thread only.
class NibLoader {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    // The file's top-level widget, parented to `parent`; null when the file is missing, cannot
    // be read, or does not yield a widget. Nothing is reported in those cases.
    static std::unique_ptr<QWidget> instantiate(const QString& name, QWidget* parent = nullptr);
    static QString nibPath(const QString& name);
    static bool nibExists(const QString& name);

    // Makes widgets of class `className` in interface files with `factory`. Register before the
    // first load that needs it (a program's start, a test's set-up). ShimmerView is built in.
    static void registerClass(const QString& className, Factory factory);
    template <class Widget> static void registerClass(const QString& className)
    {
        registerClass(className, [](QWidget* parent) -> QWidget* { return new Widget(parent); });
    }

    // "SorryView" for lumetta::SorryView.
    static QString unqualifiedClassName(const QMetaObject& type);
};

} // namespace lumetta
