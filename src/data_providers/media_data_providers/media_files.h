#pragma once

// The file-system side of the media engine: where media go, the names they
// are saved under, and the removal of cached media. Names and ids that come
// from the messenger service never choose a path on their own.

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tvy {

// A failed file-system operation: what failed, on which path, and the
// operating system's reason when there was one.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const std::string& message, QString path = {}, QString osError = {})
        : std::runtime_error(message), path_(std::move(path)), osError_(std::move(osError))
    {
    }
    const QString& path() const { return path_; }
    const QString& osError() const { return osError_; }

private:
    QString path_;
    QString osError_;
};

namespace media_files {

// The longest saved name, in UTF-8 bytes (room is left for " (n)").
inline constexpr int kMaxNameBytes = 200;

// A plain file name made from a name given from outside: control and
// bidirectional characters, path separators and leading dots removed, runs
// of dots made one, cut to kMaxNameBytes (keeping a short extension); "file"
// when nothing is left.
QString sanitizedName(const QString& name);

// Whether a dialog id may name a folder: 1 to 128 ASCII letters, digits,
// "-" and "_".
bool isValidDialogId(std::string_view dialogId);

// Copies `source` into `folder` (made when missing) under `name`, or
// "stem (n).suffix" when taken; the copy's path. Throws FileSystemError.
QString copyToFreeName(const QString& source, const QString& folder, const QString& name);
// The same for bytes.
QString writeToFreeName(const QByteArray& bytes, const QString& folder, const QString& name);

// Makes `path` (and its parents) as a folder only the user can enter, or
// checks that an existing one is a real folder of the user's that no one
// else may write to. Throws FileSystemError otherwise: a folder in a shared
// place (the temporary folder) that someone else made is never used.
void ensurePrivateFolder(const QString& path);

// Removes the folder `path` with everything in it, only when it is a real
// folder directly inside `parent` (its canonical path is the canonical
// parent plus its name: no link leads elsewhere). False when it does not
// exist. Throws FileSystemError when it is not such a folder or cannot be
// removed.
bool removeFolderInside(const QString& path, const QString& parent);

// The total length of the regular files under `folder`, links followed.
std::int64_t folderSize(const QString& folder);

// The system's own words of a file-system failure, empty for other failures.
QString osErrorOf(std::exception_ptr error);

} // namespace media_files

} // namespace tvy
