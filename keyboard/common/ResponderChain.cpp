#include "keyboard/common/ResponderChain.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace lumetta::ResponderChain {

namespace {
constexpr const char* nextResponderProperty = "lumettaNextResponder";
}

void setNextResponder(QWidget& view, QObject& responder)
{
    view.setProperty(nextResponderProperty, QVariant::fromValue(QPointer<QObject>(&responder)));
}

QObject* next(const QObject& object)
{
    if (const auto* widget = qobject_cast<const QWidget*>(&object)) {
        // A controller's root view answers to its controller, even once a host has docked it
        // inside its own widgets; other views answer to their parent.
        if (QObject* declared = widget->property(nextResponderProperty).value<QPointer<QObject>>().data())
            return declared;
        return widget->parentWidget();
    }
    return nullptr;
}

void openURL(QObject& from, const QString& url)
{
    bool contextAsked = false;
    for (QObject* responder = &from; responder != nullptr; responder = next(*responder)) {
        auto* urlResponder = qobject_cast<UrlResponder*>(responder);
        if (urlResponder == nullptr)
            continue;
        if (!contextAsked) {
            urlResponder->extensionContext().open(url);
            contextAsked = true;
        }
        QPointer<QObject> alive(responder);
        urlResponder->openURL(url);
        if (alive.isNull())
            return;
    }
}

} // namespace lumetta::ResponderChain
