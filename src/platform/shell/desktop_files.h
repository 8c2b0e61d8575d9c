#pragma once

// Hands a local file to the desktop: to the handler the desktop has for its
// type, or to the file manager, which only shows it. Neither runs the file,
// and no shell sees the path.

#include <QString>

namespace tvy::shell {

// Opens the file with the desktop's handler for its type; false when the
// file is missing or no handler took it.
bool openWithDesktopHandler(const QString& path);

// Shows the file selected in the file manager (org.freedesktop.FileManager1
// ShowItems on the session bus); where no file manager answers there, opens
// the file's folder instead. The file manager is asked without waiting for
// its answer (its folder opens if it refuses). False when the file is
// missing.
bool revealInFileManager(const QString& path);

} // namespace tvy::shell
