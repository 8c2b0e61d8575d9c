// Opening a received file: what it holds picks the way, never the name it
// came with; only documents reach the desktop's handler, and a program, a
// script, a desktop entry or an archive is only shown in the file manager.
#include "services/media_open/received_file_opener.h"

#include "received_files.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

namespace tvy::test {
namespace {

class RecordingOpener : public ReceivedFileOpener {
public:
    bool showInApp(const QString& path, Viewer viewer) override
    {
        static const char* names[] = {"image viewer", "sound player", "video player"};
        return record(names[int(viewer)], path);
    }
    bool openWithDesktop(const QString& path) override { return record("desktop handler", path); }
    bool reveal(const QString& path) override { return record("file manager", path); }

    bool record(const std::string& way, const QString& path)
    {
        ways.push_back(way);
        paths.push_back(path);
        return answer;
    }
    std::vector<std::string> ways;
    std::vector<QString> paths;
    bool answer = true;
};

struct Case {
    const char* file;
    const char* way;
};

class ReceivedFileOpenerTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        files = new ReceivedFiles(dir->filePath("in"), QStringLiteral(MEDIA_FIXTURES));
    }
    static void TearDownTestSuite()
    {
        delete files;
        delete dir;
    }
    static QTemporaryDir* dir;
    static ReceivedFiles* files;
};
QTemporaryDir* ReceivedFileOpenerTest::dir = nullptr;
ReceivedFiles* ReceivedFileOpenerTest::files = nullptr;

TEST_P(ReceivedFileOpenerTest, TheContentPicksTheWay)
{
    RecordingOpener opener;
    const QString path = files->path(QString::fromLatin1(GetParam().file));
    EXPECT_TRUE(openReceivedFile(path, opener));
    ASSERT_EQ(opener.ways.size(), 1u);
    EXPECT_EQ(opener.ways[0], GetParam().way) << GetParam().file;
    EXPECT_EQ(opener.paths[0], path);
    // A "file:" address of the same file goes the same way.
    RecordingOpener byUrl;
    EXPECT_TRUE(openReceivedFile(QUrl::fromLocalFile(path).toString(), byUrl));
    EXPECT_EQ(byUrl.ways, opener.ways);
}

INSTANTIATE_TEST_SUITE_P(Files, ReceivedFileOpenerTest,
                         ::testing::Values(Case{"photo.png", "image viewer"}, Case{"voice.mp3", "sound player"},
                                           Case{"unboxing.mp4", "video player"},
                                           Case{"claim-form.pdf", "desktop handler"},
                                           Case{"orders.csv", "desktop handler"},
                                           Case{"letter.docx", "desktop handler"},
                                           Case{"report.pdf", "file manager"},
                                           Case{"report-script/report.pdf", "file manager"},
                                           Case{"invoice.desktop", "file manager"},
                                           Case{"documents.zip", "file manager"},
                                           Case{"notes.pdf.sh", "file manager"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A file that is gone, or a way that fails, is a failure the screen reports;
// an address of another machine is no file here.
TEST(ReceivedFileOpener, MissingFilesAndFailedWaysFail)
{
    QTemporaryDir dir;
    ReceivedFiles files(dir.filePath("in"), QStringLiteral(MEDIA_FIXTURES));
    RecordingOpener opener;
    EXPECT_FALSE(openReceivedFile(files.path("vanished.pdf"), opener));
    EXPECT_FALSE(openReceivedFile(QString(), opener));
    EXPECT_FALSE(openReceivedFile(QStringLiteral("file://host.example/claim-form.pdf"), opener));
    EXPECT_FALSE(openReceivedFile(files.dir.path(), opener)) << "a folder is no file";
    EXPECT_TRUE(opener.ways.empty());
    opener.answer = false;
    EXPECT_FALSE(openReceivedFile(files.path("claim-form.pdf"), opener));
    EXPECT_EQ(opener.ways, std::vector<std::string>{"desktop handler"});
}

} // namespace
} // namespace tvy::test
