#pragma once

#include <QObject>
#include <QPointer>

namespace lumetta {

// What a panel asks of its host: return the user to the typing keyboard. The keyboard
// controller implements it; panels hold it weakly (see WeakDelegate) and call it from the main
// thread.
class KeyboardShowable {
public:
    virtual ~KeyboardShowable() = default;
    virtual void showKeyboard() = 0;
};

// A weak reference to a QObject seen through one of its interfaces: get() is null once the
// object is gone (or when it never implemented the interface). Main thread.
template <class Interface> class WeakDelegate {
public:
    WeakDelegate() = default;
    // `object` must implement Interface through Q_INTERFACES; anything else yields null.
    explicit WeakDelegate(QObject* object)
        : object_(object)
        , interface_(object != nullptr ? qobject_cast<Interface*>(object) : nullptr)
    {
    }

    Interface* get() const { return object_.isNull() ? nullptr : interface_; }
    QObject* object() const { return object_.data(); }
    explicit operator bool() const { return get() != nullptr; }
    Interface* operator->() const { return get(); }

private:
    QPointer<QObject> object_;
    Interface* interface_ = nullptr;
};

} // namespace lumetta

#define LumettaKeyboardShowable_iid "app.lumetta.KeyboardShowable"
Q_DECLARE_INTERFACE(lumetta::KeyboardShowable, LumettaKeyboardShowable_iid)
