#pragma once

#include <QWidget>
#include <QtGlobal>

namespace textclean::testing {

/// The control of type T named `name` inside `window`, found by its object name. A missing
/// control stops the test program with its name, rather than a crash on a null pointer later.
template <class T = QWidget> T* control(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
    }
    return found;
}

} // namespace textclean::testing
