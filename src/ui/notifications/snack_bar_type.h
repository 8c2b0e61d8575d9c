#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tvy::ui {

// Which of the two message bars shows a message: `info` as SnackBarInfo, `alert`
// as SnackBarAlert.
namespace SnackBarTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(SnackBarType)
enum SnackBarType { Alert, Info };
Q_ENUM_NS(SnackBarType)
} // namespace SnackBarTypeNs

using SnackBarType = SnackBarTypeNs::SnackBarType;

// The debug level the debug-mode wrapper follows (none: no marker).
namespace DebugLevelNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(DebugLevel)
enum DebugLevel { None, Admin, User };
Q_ENUM_NS(DebugLevel)
} // namespace DebugLevelNs

} // namespace tvy::ui
