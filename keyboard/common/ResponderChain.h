#pragma once

#include "platform/typing/UrlRouter.h"

#include <QObject>
#include <QString>

class QWidget;

namespace lumetta {

// A responder that opens URLs for the views below it: the keyboard controller. Its
// extension context opens a URL for real (through the device or the desktop); openURL() is the
// phone's "openURL:" message, which only an application object answers for real.
class UrlResponder {
public:
    virtual ~UrlResponder() = default;
    virtual ExtensionContext extensionContext() const = 0;
    virtual bool openURL(const QString& url) = 0;
};

// The keyboard's responder chain: a widget, its parent widgets, then the responder registered
// for the root view (the controller that owns it). Main thread.
namespace ResponderChain {

// Makes `responder` follow `view` in the chain (a keyboard controller after its root view).
// Held weakly: once the responder is gone the chain ends at the view.
void setNextResponder(QWidget& view, QObject& responder);

// The responder after `object`, or null at the end of the chain.
QObject* next(const QObject& object);

// Opens `url` the way the keyboard's views do: a new extension context of the first
// UrlResponder up the chain from `from` opens it, then every UrlResponder up the chain gets
// openURL(). Nothing happens when no responder is found.
void openURL(QObject& from, const QString& url);

} // namespace ResponderChain

} // namespace lumetta

#define LumettaUrlResponder_iid "app.lumetta.UrlResponder"
Q_DECLARE_INTERFACE(lumetta::UrlResponder, LumettaUrlResponder_iid)
