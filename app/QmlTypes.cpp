#include "QmlTypes.h"

#include <QJSEngine>

namespace quarnix::app {

AppSingleton* AppSingleton::create(QQmlEngine*, QJSEngine*) {
    // The application owns it; the engine must not delete it with itself.
    if (current) QJSEngine::setObjectOwnership(current, QJSEngine::CppOwnership);
    return current;
}

} // namespace quarnix::app
