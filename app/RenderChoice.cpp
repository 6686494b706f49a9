/*
 * Overrides Qt's own choice only when both environment variables are empty and no render node is
 * found.
 */
#include "RenderChoice.h"

#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace quarnix::app {

void chooseSceneGraphBackend() {
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return;
    // Device nodes are listed only with `QDir::System`; a missing folder gives an empty list too.
    const bool graphicsDevice = !QDir("/dev/dri").entryList({"renderD*"}, QDir::System).isEmpty();
    if (!graphicsDevice) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace quarnix::app
