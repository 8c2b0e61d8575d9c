/*
 * Turns outside names into plain file names, stores files without overwriting existing ones, and
 * guards the folders that media are kept in or removed from. Both saving functions hand a small
 * write step to toFreeName, which picks the name and decides whether a failed write means a taken
 * name or a real error. Callers pass names through sanitizedName first, since toFreeName joins the
 * name to the folder unchecked. Failures surface as FileSystemError, whose system reason osErrorOf
 * can read back.
 */
#include "data_providers/media_data_providers/media_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tvy::media_files {

namespace {

bool isUnwanted(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return true; // control characters
    if (c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
        return true; // bidirectional marks and overrides
    if (c == 0xFEFF || c == 0xFFFD)
        return true;
    return c == '/' || c == '\\';
}

QString fromUcs4(const std::u32string& s) { return QString::fromUcs4(s.data(), qsizetype(s.size())); }

// Tries `name`, then numbered variants up to 9999. `write` returns true when it made the target,
// returns false when it could not, and may throw to end the search. For "a.tar.gz" the stem is
// "a.tar" and the suffix "gz", so the second try is "a.tar (1).gz".
template <class Write>
QString toFreeName(const QString& folder, const QString& name, Write write)
{
    if (!QDir().mkpath(folder))
        throw FileSystemError("Cannot make the folder", folder);
    const QFileInfo info(name);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix();
    for (int n = 0; n < 10000; ++n) {
        const QString candidate =
            n == 0 ? name : stem + QStringLiteral(" (%1)").arg(n) + (suffix.isEmpty() ? QString() : "." + suffix);
        const QString target = folder + "/" + candidate;
        // exists() follows links and is false for a dangling one, so the link test keeps such a
        // name counted as taken.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        if (write(target))
            return target;
        // A failed write whose target now exists means that another writer took the name after the
        // check above, so the next number is tried. Without a target, another number would not
        // help.
        if (!QFileInfo::exists(target))
            throw FileSystemError("Cannot write the file", target);
    }
    throw FileSystemError("No free file name", folder + "/" + name);
}

} // namespace

QString sanitizedName(const QString& name)
{
    // Works on whole code points, so a surrogate pair is never split. Separators go before dots
    // are merged: "../../etc/passwd" becomes "....etcpasswd", then ".etcpasswd", and finally
    // "etcpasswd".
    std::u32string kept;
    for (char32_t c : name.toUcs4())
        if (!isUnwanted(c))
            kept += c;
    std::u32string out;
    for (char32_t c : kept) {
        if (c == '.' && !out.empty() && out.back() == '.')
            continue; // ".." and longer runs become "."
        out += c;
    }
    std::size_t lead = 0;
    while (lead < out.size() && (out[lead] == '.' || out[lead] == ' '))
        ++lead;
    out.erase(0, lead);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    QString result = fromUcs4(out);
    if (result.toUtf8().size() > kMaxNameBytes) {
        // The 16 counts the dot, and a longer ending is cut like the rest of the name. With 300
        // letters "a" and ".jpg", the stem shrinks to 196 bytes, 200 in total; " (9999)" then
        // makes 207, still below the usual 255-byte limit.
        const qsizetype dot = result.lastIndexOf(u'.');
        QString suffix = dot > 0 && result.size() - dot <= 16 ? result.mid(dot) : QString();
        std::u32string stem = (suffix.isEmpty() ? result : result.left(dot)).toStdU32String();
        while (!stem.empty() && fromUcs4(stem).toUtf8().size() + suffix.toUtf8().size() > kMaxNameBytes)
            stem.pop_back();
        result = fromUcs4(stem) + suffix;
    }
    if (result.isEmpty() || result == u".")
        return QStringLiteral("file");
    return result;
}

bool isValidDialogId(std::string_view dialogId)
{
    if (dialogId.empty() || dialogId.size() > 128)
        return false;
    // With no dot or slash allowed, an id can be neither ".." nor a nested path.
    for (char c : dialogId) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

QString copyToFreeName(const QString& source, const QString& folder, const QString& name)
{
    return toFreeName(folder, name, [&](const QString& target) { return QFile::copy(source, target); });
}

QString writeToFreeName(const QByteArray& bytes, const QString& folder, const QString& name)
{
    return toFreeName(folder, name, [&](const QString& target) {
        QFile f(target);
        // NewOnly: an existing file (or one made meanwhile) is never written.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        // Flushing here makes a failure of the buffered write, such as a full disk, show while the
        // partial file can still be removed.
        if (f.write(bytes) != bytes.size() || !f.flush()) {
            // Taken before close() and remove(), which can replace the error text.
            const QString why = f.errorString();
            f.close();
            f.remove();
            throw FileSystemError("Cannot write the file", target, why);
        }
        return true;
    });
}

void ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // The result is not checked because a missing parent makes the mkdir below fail with its own
    // reason. The last folder is left to mkdir so that it is created with mode 0700.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw FileSystemError("Cannot make the folder", path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    // lstat describes a link itself, so a link to a folder fails the S_ISDIR test. New and
    // existing folders both pass through here; an existing one with mode 0755 is accepted, one
    // with 0775 is not.
    if (::lstat(native.constData(), &st) != 0)
        throw FileSystemError("Cannot read the folder", path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw FileSystemError("The folder is not private to the user", path);
}

bool removeFolderInside(const QString& path, const QString& parent)
{
    const QFileInfo info(path);
    // A dangling link does not count as absent; it goes on to be refused below.
    if (!info.exists() && !info.isSymLink())
        return false;
    // Empty when the parent does not exist, which is refused too. For parent /c/media, the path
    // /c/media/a/b is refused because its canonical form is not /c/media/b.
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    if (info.isSymLink() || !info.isDir() || canonicalParent.isEmpty() ||
        info.canonicalFilePath() != canonicalParent + "/" + info.fileName())
        throw FileSystemError("Refusing to remove a folder outside its place", path);
    // Links inside are removed themselves, never followed.
    if (!QDir(info.canonicalFilePath()).removeRecursively())
        throw FileSystemError("Cannot remove the folder", path);
    return true;
}

std::int64_t folderSize(const QString& folder)
{
    std::int64_t total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The System filter also lets broken links and special files through on Unix, and they
        // have no length to add.
        if (info.isFile())
            total += info.size();
    }
    return total;
}

QString osErrorOf(std::exception_ptr error)
{
    // Rethrowing is how the type behind the pointer is found; `error` must not be null.
    try {
        std::rethrow_exception(std::move(error));
    } catch (const FileSystemError& e) {
        return e.osError();
    } catch (...) {
        return {};
    }
}

} // namespace tvy::media_files
