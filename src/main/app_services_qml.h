#pragma once

// The QML faces of the process-wide services the root page and its navigator
// take as typed required properties. The services live below the view layer
// and know nothing of QML; the root module names them here.

#include "app/shell/app_deep_linking.h"
#include "app/shell/app_window_manager.h"
#include "base/app_debug.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace tvy {

struct AppWindowManagerQml {
    Q_GADGET
    QML_FOREIGN(tvy::AppWindowManager)
    QML_NAMED_ELEMENT(AppWindowManager)
    QML_UNCREATABLE("the process's window manager, given by the shell")
};

struct AppDeepLinkingQml {
    Q_GADGET
    QML_FOREIGN(tvy::AppDeepLinking)
    QML_NAMED_ELEMENT(AppDeepLinking)
    QML_UNCREATABLE("the process's deep links, given by the shell")
};

struct AppDebugQml {
    Q_GADGET
    QML_FOREIGN(tvy::AppDebug)
    QML_NAMED_ELEMENT(AppDebug)
    QML_UNCREATABLE("the process's debug level, given by the shell")
};

} // namespace tvy
