#pragma once

#include <QObject>
#include <QPointer>

namespace lumetta {

// A delegate held weakly, seen through its interface T. Two ways in:
// - WeakDelegate<T>(delegate): a delegate that is a QObject is tracked, and get() is null once it
//   is destroyed; any other delegate must be kept alive by its owner while it may be called.
// - WeakDelegate<T>::fromObject(object): a QObject that implements T through Q_INTERFACES; an
//   object that does not yields an empty delegate.
// Main thread.
template <class T> class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(T* delegate)
        : delegate_(delegate)
        , object_(dynamic_cast<QObject*>(delegate))
        , tracked_(!object_.isNull())
    {
    }

    static WeakDelegate fromObject(QObject* object)
    {
        WeakDelegate made;
        made.delegate_ = object != nullptr ? qobject_cast<T*>(object) : nullptr;
        if (made.delegate_ != nullptr) {
            made.object_ = object;
            made.tracked_ = true;
        }
        return made;
    }

    T* get() const { return tracked_ && object_.isNull() ? nullptr : delegate_; }
    // The delegate as a QObject; null for one that is not (or is gone).
    QObject* object() const { return object_.data(); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    T* delegate_ = nullptr;
    QPointer<QObject> object_;
    bool tracked_ = false;
};

} // namespace lumetta
