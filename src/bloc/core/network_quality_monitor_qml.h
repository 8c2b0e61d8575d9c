#pragma once

// The QML face of the program's network-quality monitor, which the call's
// network views read; the monitor lives below the views and knows nothing of
// QML.

#include "app/network_quality/app_network_quality_monitor.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace tvy {

struct AppNetworkQualityMonitorQml {
    Q_GADGET
    QML_FOREIGN(tvy::AppNetworkQualityMonitor)
    QML_NAMED_ELEMENT(AppNetworkQualityMonitor)
    QML_UNCREATABLE("the program's network-quality monitor")
};

} // namespace tvy
