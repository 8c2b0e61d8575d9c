#include "isolates/reachability/port.h"

namespace tvy::detail {

QEvent::Type portEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace tvy::detail
