#include "main/core/core_dial_links_adapter.h"

#include "app/shell/app_deep_linking.h"
#include "app/shell/app_window_manager.h"
#include "platform/async/task.h"

namespace tvy {

AppCoreDialLinks::AppCoreDialLinks(AppDeepLinking& links, QObject* parent) : CoreDialLinks(parent), links_(links)
{
    connect(&links_, &AppDeepLinking::dialerNumber, this, &CoreDialLinks::numberArrived);
}

QString AppCoreDialLinks::consumePending()
{
    return QString::fromStdString(links_.consumePendingDialerNumber().value_or(""));
}

void AppCoreDialLinks::clearPending() { detach(links_.clearPendingDialRequest()); }

void AppCoreDialLinks::showWindow() { appWindowManager().show(); }

} // namespace tvy
