#pragma once

#include <QPointer>

namespace lumetta {

// A box with one weak field: holds a QObject without keeping it alive.
template <class T> struct WeakRef {
    QPointer<T> value;
};

} // namespace lumetta
