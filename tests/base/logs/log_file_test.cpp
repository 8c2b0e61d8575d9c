/*
 * Drives the global tvy::log and the AppLogs behind it, then reads back the log file, the console
 * and the folder to see what was written and when. Tests set options such as the rotation size or
 * the share callback before start, which runs the logger at a level. They then move the clock by
 * hand to make the write and rotation timers due. Without a running logger, records go to the
 * debug log and errors may go to the error reporter.
 */
#include "base/error_reporter.h"
#include "base/logs/log_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdexcept>

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;
using tvy::DebugLevel;

namespace {

class LogFileTest : public tvy::test::LogFixture {
protected:
    void setRotationSize(std::int64_t size)
    {
        // Works on a copy and changes one field, so the other options keep their values.
        auto options = logs().options();
        options.rotationSize = size;
        logs().setOptions(options);
    }
    static int countLines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }
};

TEST_F(LogFileTest, LevelNoneWritesNothingAnywhere)
{
    start(DebugLevel::none);
    EXPECT_FALSE(tvy::log.isEnabled());
    tvy::log.d("bootstrap", "init");
    tvy::log.e("Tag", "failed", "boom");
    // Longer than the two-second write timer, so a record that was buffered by mistake would show
    // up.
    clock.advance(5s);
    EXPECT_TRUE(console.empty());
    EXPECT_FALSE(QDir(folder()).exists());
    EXPECT_FALSE(logs().logFolderPath().has_value());

    for (auto op : {&tvy::AppLogs::shareLogs, &tvy::AppLogs::deleteLogs}) {
        // The call stands outside the try block: the failure has to arrive through the awaited
        // task, not from the call itself.
        auto task = (logs().*op)();
        try {
            tvy::test::await(task);
            ADD_FAILURE() << "expected a failure";
        } catch (const tvy::LogFileNotFound& e) {
            EXPECT_STREQ(e.what(), "No log file found");
        }
    }
}

TEST_F(LogFileTest, BufferIsWrittenEveryTwoSecondsAtOnceForWarningsAndAtAThousandRecords)
{
    start(DebugLevel::admin);
    ASSERT_TRUE(QFile::exists(currentFile()));
    EXPECT_EQ(logs().logFolderPath(), folder());

    tvy::log.d("bootstrap", "init");
    tvy::log.i("Tag", "info");
    EXPECT_EQ(fileText(), "") << "debug and info wait for the timer";
    // Stops 1 ms short of the period, so the next step shows that the write happens at exactly two
    // seconds.
    clock.advance(1999ms);
    EXPECT_EQ(fileText(), "");
    clock.advance(1ms);
    EXPECT_THAT(fileText(), HasSubstr("bootstrap:init\n"));
    EXPECT_EQ(countLines(fileText()), 2);

    tvy::log.d("Tag", "before the warning");
    tvy::log.w("Tag", "warning");
    // The buffered debug record is written together with the warning, two more lines after the
    // first two, so nothing is held back behind a warning.
    EXPECT_EQ(countLines(fileText()), 4) << "a warning writes the buffer at once";
    tvy::log.e("Tag", "error", "x");
    EXPECT_EQ(countLines(fileText()), 5);

    // The clock stands still here, so the count alone can cause the write. 999 records stay
    // buffered and the next one makes 1,000, giving 5 + 1,000 lines.
    for (int n = 0; n < 999; ++n)
        tvy::log.d("Tag", "bulk");
    EXPECT_EQ(countLines(fileText()), 5);
    tvy::log.d("Tag", "the thousandth");
    EXPECT_EQ(countLines(fileText()), 1005);

    tvy::log.d("Tag", "written when the output closes");
    // Closing the output must write what is still buffered, since no timer will do it later.
    logs().dispose();
    EXPECT_THAT(fileText(), HasSubstr("Tag:written when the output closes\n"));
}

TEST_F(LogFileTest, AppendsToTheFileOfAnEarlierRun)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile old(currentFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier run\n");
    old.close();
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    start(DebugLevel::user);
    tvy::log.w("Tag", "now");
    EXPECT_THAT(fileText(), testing::StartsWith("earlier run\n"));
    EXPECT_THAT(fileText(), HasSubstr("Tag:now\n"));
    // Qt reports the rights of the current user by flags of their own, so ReadUser and WriteUser
    // appear beside the owner's flags. The comparison is exact and would reveal a right left to
    // the group or to others.
    EXPECT_EQ(QFile::permissions(currentFile()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "an older file readable by others is closed to them";
}

TEST_F(LogFileTest, RotatesAtStartAndEveryThirtySecondsKeepingOneRotatedFile)
{
    setRotationSize(200);
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile big(currentFile());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit of 200; a file of exactly 200 bytes stays in place.
    big.write(std::string(201, 'x').c_str());
    big.close();

    start(DebugLevel::admin);
    ASSERT_EQ(rotatedFiles().size(), 1) << "a file over the limit is rotated when the output starts";
    EXPECT_EQ(fileText(), "");
    // The name is a timestamp down to the millisecond with fields of fixed width, so sorting by
    // name sorts by time.
    const QRegularExpression name("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d{3}\\.log$");
    EXPECT_TRUE(name.match(rotatedFiles()[0]).hasMatch()) << rotatedFiles()[0].toStdString();

    for (int rotation = 0; rotation < 3; ++rotation) {
        // Warnings are written at once, so the file grows without moving the clock. Five of them,
        // at 47 bytes or more each, come to at least 235 and pass the limit.
        for (int n = 0; n < 5; ++n)
            tvy::log.w("Tag", "filling the file with warnings, rotation " + std::to_string(rotation));
        ASSERT_GT(QFileInfo(currentFile()).size(), 200);
        // 29 s and then 1 s make one full period, which keeps each round in step with the check
        // that began at start.
        clock.advance(29s);
        EXPECT_GT(QFileInfo(currentFile()).size(), 200) << "checked only every 30 s";
        clock.advance(1s);
        EXPECT_EQ(QFileInfo(currentFile()).size(), 0);
        EXPECT_EQ(rotatedFiles().size(), 1);
    }
    // The file kept is the newest rotation.
    QFile kept(folder() + "/" + rotatedFiles()[0]);
    // The last round wrote "rotation 2", so finding it shows that older rotations were removed and
    // not the newest.
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_THAT(kept.readAll().toStdString(), HasSubstr("rotation 2"));

    tvy::log.w("Tag", "after");
    EXPECT_THAT(fileText(), HasSubstr("Tag:after"));
}

TEST_F(LogFileTest, AFileAtTheLimitIsNotRotated)
{
    setRotationSize(200);
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile f(currentFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(std::string(200, 'x').c_str());
    f.close();
    start(DebugLevel::admin);
    EXPECT_TRUE(rotatedFiles().isEmpty());
}

TEST_F(LogFileTest, DeleteLogsLeavesANewEmptyFileAndARunningOutput)
{
    start(DebugLevel::admin);
    tvy::log.w("Tag", "old record");
    ASSERT_TRUE(QFile::exists(currentFile()));
    // A file named like an older rotation, to show that deleting is not limited to the current
    // file.
    QFile stray(folder() + "/2026-01-01-00-00-00-000.log");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    auto task = logs().deleteLogs();
    EXPECT_FALSE(task.isDone()) << "waits 100 ms with the logger closed";
    // The task waits on the clock the test controls, so the time has to be advanced before the
    // task is awaited.
    clock.advance(100ms);
    tvy::test::await(task);

    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"appLogs-latest.log"});
    EXPECT_EQ(fileText(), "");
    EXPECT_EQ(QFile::permissions(currentFile()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "a new file is readable by the user alone";
    tvy::log.w("Tag", "new record");
    EXPECT_THAT(fileText(), HasSubstr("Tag:new record"));
    EXPECT_THAT(fileText(), Not(HasSubstr("old record")));
    // Lets the write timer come due once more on the reopened output.
    clock.advance(2s);
}

TEST_F(LogFileTest, DeleteLogsIfExistsRemovesTheFolderWithoutTouchingTheLogger)
{
    // The folder is made by hand because the logger creates none at level none.
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile f(currentFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    start(DebugLevel::none);
    logs().deleteLogsIfExists();
    EXPECT_FALSE(QDir(folder()).exists());
    logs().deleteLogsIfExists(); // nothing there: no failure
    EXPECT_FALSE(tvy::log.isEnabled());
}

TEST_F(LogFileTest, ARunningOutputWhoseFolderWasDeletedStartsANewFileAtTheNextCheck)
{
    start(DebugLevel::admin);
    logs().deleteLogsIfExists();
    ASSERT_FALSE(QDir(folder()).exists());
    // On Unix an open file can still be written after its name is removed, so this record goes to
    // a file nobody can reach and no error appears.
    tvy::log.w("Tag", "lost with the deleted file");
    // The 30-second check is what notices the missing file, so records before it are lost and
    // later ones are kept.
    clock.advance(30s);
    tvy::log.w("Tag", "kept");
    EXPECT_THAT(fileText(), HasSubstr("Tag:kept"));
}

TEST_F(LogFileTest, ShareLogsHandsOverTheFilesAndPassesFailuresOn)
{
    QString sharedFolder;
    QStringList sharedFiles;
    bool fail = false;
    auto options = logs().options();
    options.share = [&](const QString& f, const QStringList& files) {
        // The callback reads the flag by reference, so the test can switch to failure later
        // without setting the options again.
        if (fail)
            throw std::runtime_error("no file manager");
        sharedFolder = f;
        sharedFiles = files;
    };
    logs().setOptions(options);
    start(DebugLevel::admin);
    tvy::log.d("Tag", "buffered");

    // The debug record is still buffered and the clock has not moved, so sharing has to write the
    // buffer before it hands the files over.
    tvy::test::await(logs().shareLogs());
    EXPECT_EQ(sharedFolder, folder());
    EXPECT_EQ(sharedFiles, QStringList{currentFile()});
    EXPECT_THAT(fileText(), HasSubstr("Tag:buffered")) << "the shared file is complete";

    fail = true;
    // Cleared so that the last console line must come from the failing call, which both logs the
    // error and passes it on.
    console.clear();
    EXPECT_THROW(tvy::test::await(logs().shareLogs()), std::runtime_error);
    ASSERT_FALSE(console.empty());
    EXPECT_THAT(console.back(), HasSubstr("AppLogs:shareLogs share error  ERROR: no file manager"));
}

struct RecordingReporter : tvy::ErrorReporter {
    std::vector<std::pair<std::string, std::string>> reports;
    void captureException(std::string_view error, std::string_view stack) override
    {
        // Copies both texts, because the views may not stay valid after the call.
        reports.emplace_back(error, stack);
    }
};

TEST_F(LogFileTest, WithoutLoggerRecordsGoToTheDebugLogAndErrorsToTheReporter)
{
    RecordingReporter reporter;
    // The reporter is a local object, so the global pointer must be reset before the test ends.
    tvy::setErrorReporter(&reporter);

    tvy::log.d("Tag", "early debug");
    // A warning that carries an error is reported only while debug mode is on. This one must be
    // missing from the reports below, while w2 is present.
    tvy::log.w("Tag", "warning with error, debug off", "w1");
    tvy::log.e("Tag", "early error", std::runtime_error("e1"), "#0 frame");
    tvy::appDebug().setDebugMode(DebugLevel::admin);
    tvy::log.w("Tag", "warning with error, debug on", "w2");
    tvy::log.w("Tag", "warning without error");
    EXPECT_THAT(tvy::test::DebugLogCapture::messages(), testing::IsSupersetOf({
                                                            std::string("Tag:early debug"),
                                                            std::string("Tag:early error  ERROR: e1\n#0 frame"),
                                                        }));
    using P = std::pair<std::string, std::string>;
    // The match is exact and ordered, so it also proves that neither w1 nor the warning without an
    // error was reported.
    EXPECT_THAT(reporter.reports, testing::ElementsAre(P{"e1", "#0 frame"}, P{"w2", ""}));

    // Once the logger runs, errors go to it alone.
    reporter.reports.clear();
    tvy::test::await(logs().ensureInitialized());
    tvy::log.e("Tag", "late error", "e2");
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_THAT(console.back(), HasSubstr("Tag:late error  ERROR: e2"));
    tvy::setErrorReporter(nullptr);
}

} // namespace
