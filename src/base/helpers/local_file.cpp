#include "base/helpers/local_file.h"

#include <QFileInfo>

namespace tvy {

std::optional<LocalFile> localFileOf(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile())
        return std::nullopt;
    return LocalFile{info.absoluteFilePath(), info.fileName(), info.size()};
}

} // namespace tvy
