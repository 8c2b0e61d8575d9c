#pragma once

// The regular files a picker or a drop names on this machine. Only `file:`
// addresses count: a link to elsewhere is never fetched on the agent's
// behalf. Nothing here reads a file's bytes, so that its size can be checked
// against a limit before anything is loaded.

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace tvy {

struct LocalFile {
    QString path; // absolute
    QString name; // the last segment
    std::int64_t size = 0;
    bool operator==(const LocalFile&) const = default;
};

// The regular file `url` names; nothing for a remote address, a folder or a
// missing file.
std::optional<LocalFile> localFileOf(const QUrl& url);

} // namespace tvy
