#include "data_providers/store/atomic_file.h"
#include "support/file_text.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tvy {
namespace {

using test::readFile;

int countEntries(const std::string& dir)
{
    int n = 0;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = ::readdir(d))
        n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
}

// A child process rewrites the file over and over with two large contents and
// is killed at an arbitrary point of a write: the file must hold one of the
// two contents whole, never a mix or a truncated one.
TEST(AtomicFileTest, AKilledWriterLeavesTheOldOrTheNewFile)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/shared_preferences.json";
    const std::string a(8 << 20, 'a');
    const std::string b(8 << 20, 'b');
    writeFileAtomically(path, a);

    for (int round = 0; round < 4; ++round) {
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFd[0]);
            for (int i = 0;; ++i) {
                char c = 'x';
                (void)!::write(pipeFd[1], &c, 1); // "a write starts now"
                try {
                    writeFileAtomically(path, i % 2 ? a : b);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        ::close(pipeFd[1]);
        char c;
        for (int started = 0; started < 2 + round; ++started)
            ASSERT_EQ(::read(pipeFd[0], &c, 1), 1);
        ::kill(child, SIGKILL); // lands inside the write that just started
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFd[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string content = readFile(path);
        EXPECT_TRUE(content == a || content == b) << "round " << round << ": " << content.size() << " bytes";
    }
    // What the killed writers left behind goes at the next open.
    removeStaleTemporaries(path);
    EXPECT_EQ(countEntries(dir.path().toStdString()), 1);
}

TEST(AtomicFileTest, AFailedWriteKeepsTheOldFileAndReportsIt)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/f.json";
    writeFileAtomically(path, "old", 0600);
    EXPECT_THROW(writeFileAtomically(dir.path().toStdString() + "/missing/f.json", "x"), FileWriteError);
    ::chmod(dir.path().toUtf8().constData(), 0500); // no new files in the folder
    if (::geteuid() != 0) {
        EXPECT_THROW(writeFileAtomically(path, "new"), FileWriteError);
    }
    ::chmod(dir.path().toUtf8().constData(), 0700);
    EXPECT_EQ(readFile(path), "old");
}

} // namespace
} // namespace tvy
