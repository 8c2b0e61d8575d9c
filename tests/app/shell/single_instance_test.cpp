#include "app/shell/single_instance.h"
#include "support/event_loop.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

using namespace tvy;

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

TEST(SingleInstanceTest, SecondStartForwardsToTheFirst)
{
    QTemporaryDir dir; // private to this user, as the runtime folder is
    const QString name = dir.filePath("telvoy-test");
    SingleInstance first(name);
    ASSERT_TRUE(first.claim("unused"));
    QSignalSpy got(&first, &SingleInstance::messageReceived);

    // The second start runs in a thread of its own, as another process would
    // block on its own connect.
    bool secondIsPrimary = true, delivered = false;
    std::thread second([&] {
        SingleInstance other(name);
        secondIsPrimary = other.claim(R"({"link":"tel:123"})", &delivered);
    });
    ASSERT_TRUE(test::spinUntil([&] { return got.count() == 1; }));
    second.join();
    EXPECT_FALSE(secondIsPrimary);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(got.at(0).at(0).toByteArray(), QByteArray(R"({"link":"tel:123"})"));
}

// A start while the running program closes (it still listens but takes
// nothing, then goes) is not swallowed: it runs itself once the other is gone.
TEST(SingleInstanceTest, AStartWhileTheFirstClosesRunsItself)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("telvoy-test");
    const int closing = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, QFile::encodeName(name).constData(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(closing, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(closing, 4), 0);
    std::thread goes([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::close(closing);
    });
    SingleInstance second(name);
    bool delivered = true;
    EXPECT_TRUE(second.claim(R"({"activate":true})", &delivered));
    EXPECT_FALSE(delivered);
    goes.join();

    // And once released, the next start runs itself too.
    second.release();
    SingleInstance third(name);
    EXPECT_TRUE(third.claim(R"({"activate":true})"));
}

TEST(SingleInstanceTest, SocketLivesInThePrivateRuntimeFolderUnderTheUserId)
{
    QTemporaryDir runtime;
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString expected = runtime.path() + "/telvoy-" + QString::number(::geteuid());
    {
        // The user name plays no part: it may be unset or anything at all.
        ScopedEnv user("USER", "");
        EXPECT_EQ(SingleInstance::defaultName(), expected);
    }
    {
        ScopedEnv user("USER", "someone-else");
        EXPECT_EQ(SingleInstance::defaultName(), expected);
    }
    {
        ScopedEnv instance("TELVOY_INSTANCE", "../bench 1");
        EXPECT_EQ(SingleInstance::defaultName(), expected + "-bench1") << "an instance name stays in the folder";
    }
    {
        SingleInstance primary;
        ASSERT_TRUE(primary.claim("unused"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(expected).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

TEST(SingleInstanceTest, OnlyAPeerOfTheSameUserCounts)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(SingleInstance::peerIsSameUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(SingleInstance::peerIsSameUser(-1));

    // Another user connecting: only root can play one here.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user id needs root";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(dir.filePath("s"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::chmod(path.constData(), 0777), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls from here on: a forked copy of a Qt process.
        if (::setuid(65534) != 0)
            ::_exit(2);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::_exit(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 0 : 3);
    }
    // The connection waits in the queue after the child is gone.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(SingleInstance::peerIsSameUser(accepted));
    ::close(accepted);
    ::close(listener);
}
