/*
 * Writes a file by filling a temporary one and renaming it over the target, and cleans up
 * temporaries left behind. The order is fixed: mode, bytes, flush, close, rename, then a sync of
 * the directory. The marker in the temporary's name is what ties the writer to the cleanup.
 */
#include "data_providers/store/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvy {

namespace {

constexpr std::string_view kTempMarker = ".tmp-";

// Reads errno, so it has to run before another system call can overwrite it.
std::string errnoText(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

std::pair<std::string, std::string> splitPath(const std::string& path)
{
    // "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b" gives "." and "b".
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void syncDirectory(const std::string& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the rename itself is done; a directory we cannot open cannot be synced
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode)
{
    // Placed beside the target because rename() cannot move a file across file systems.
    std::string tmpl = path + std::string(kTempMarker) + "XXXXXX";
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        throw FileWriteError(errnoText("cannot create a temporary file for", path));
    // Builds the message before the cleanup, since close and unlink may change errno. It always
    // throws, so the code after a call to it does not run.
    auto fail = [&](const char* what) {
        std::string message = errnoText(what, tmpl);
        ::close(fd);
        ::unlink(tmpl.c_str());
        throw FileWriteError(message);
    };
    if (::fchmod(fd, mode) != 0)
        fail("cannot set the mode of");
    // write() may take only part: of 100 bytes with 60 taken, p moves on by 60 and 40 are left.
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write");
        }
        p += n;
        left -= std::size_t(n);
    }
    // Must come before the rename, or a crash could leave the target's name on a file whose bytes
    // never reached the disk.
    if (::fsync(fd) != 0)
        fail("cannot flush");
    // Does not use fail(), which would close the descriptor a second time.
    if (::close(fd) != 0) {
        std::string message = errnoText("cannot close", tmpl);
        ::unlink(tmpl.c_str());
        throw FileWriteError(message);
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        std::string message = errnoText("cannot replace", path);
        ::unlink(tmpl.c_str());
        throw FileWriteError(message);
    }
    // Makes the rename itself last through a crash.
    syncDirectory(splitPath(path).first);
}

void removeStaleTemporaries(const std::string& path)
{
    auto [dir, base] = splitPath(path);
    std::string prefix = base + std::string(kTempMarker);
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        // The 6 is the length of mkostemp's random part: for "app.json" the prefix has 13
        // characters, so only names of 19 match. A running writer's temporary matches too, so no
        // write to this path may be under way.
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            ::unlink((dir + "/" + std::string(name)).c_str());
    }
    ::closedir(d);
}

} // namespace tvy
