// Files in the dialog chat of the running program: a picture chosen in the
// real file picker, a second dragged in from another program and a third
// added from the open media popup wait there; "Send" puts them into the chat
// as uploading tiles that complete when the platform reports them uploaded.
// Then a client writes, the taskbar count rises, and the agent answers with a
// text and a picture.
#include "whole_program.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tvy::test::program {
namespace {

// A picture of `width` pixels saved as PNG at `path`.
bool writePicture(const QString& path, int width, QColor colour)
{
    QImage image(width, width * 3 / 4, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.drawEllipse(image.rect().adjusted(width / 4, width / 8, -width / 4, -width / 8));
    p.end();
    return image.save(path, "PNG");
}

// The dialogs "My chats" lists: d-101 and on (the demo's, then those the
// platform made meanwhile).
bool aboveEveryOtherDialog(const QString& dialogId)
{
    const auto tile = session->telvoy->locate("dialogTile_" + dialogId);
    if (!tile)
        return false;
    for (int n = 101; n <= 130; ++n) {
        const QString other = QStringLiteral("d-%1").arg(n);
        if (other == dialogId)
            continue;
        const auto at = session->telvoy->locate("dialogTile_" + other);
        if (at && at->top() < tile->top())
            return false;
    }
    return true;
}

// The running-files count of the chat's last "items shown" line ("" when none).
std::string lastItemsShown(const std::vector<std::string>& log)
{
    for (auto line = log.rbegin(); line != log.rend(); ++line)
        if (const auto at = line->find("items shown: "); at != std::string::npos)
            return line->substr(at);
    return {};
}


} // namespace

// The steps both cases take, on the running program.
struct AttachSteps {
    Program& telvoy;
    Desktop& desktop;
    LocalStack& stack;

    bool shown(const QString& objectName, std::chrono::milliseconds timeout = 10s)
    {
        return spinUntil([&] { return telvoy.locate(objectName).has_value(); }, timeout);
    }
    // The pictures folder of the program's home, where its picker opens.
    QString pictures() const
    {
        const QString dir = telvoy.home() + "/Pictures";
        QDir().mkpath(dir);
        return dir;
    }

    // "My chats" scrolled until the dialog's row shows: the bars above the
    // list (the power dialer, an offered update) and rows earlier cases
    // added can push it below the window's edge.
    bool dialogShown(const QString& tile) { return wheelIntoView(telvoy, desktop, tile, "dialogListView", false); }

    // Opens a dialog of "My chats" and waits for its composer.
    void openDialog(const std::string& dialogId)
    {
        const QString tile = QString::fromStdString("dialogTile_" + dialogId);
        ASSERT_TRUE(telvoy.click("tabMessengers"));
        // The list may still reload and move its rows: the tap waits until
        // the row holds still.
        ASSERT_TRUE(dialogShown(tile)) << dialogId << " is not listed";
        ASSERT_TRUE(telvoy.click(tile));
        ASSERT_TRUE(shown("composerField", 20s)) << dialogId << " did not open from the list for writing";
        ASSERT_TRUE(shown("attachButton")) << "no attach button";
    }

    // The attach button (or the popup's add button), "file", then `name`
    // chosen in the file picker (a double click on its row); the popup
    // shows it.
    void pickFile(const QString& name, const QString& opener = "attachButton")
    {
        ASSERT_TRUE(telvoy.click(opener));
        ASSERT_TRUE(telvoy.click("attachSource_files")) << "the attach menu did not open";
        // The picker lists the pictures folder by name; the file's row.
        const int index = int(QDir(pictures()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase).indexOf(name));
        ASSERT_GE(index, 0);
        const auto row = telvoy.waitReady(QStringLiteral("fileDialogDelegate%1").arg(index));
        ASSERT_TRUE(row) << "the picker does not list " << name.toStdString();
        ASSERT_TRUE(desktop.xdotool({"mousemove", QString::number(row->center().x()),
                                     QString::number(row->center().y()), "click", "--repeat", "2",
                                     "--delay", "120", "1"}));
        ASSERT_TRUE(shown("mediaPopupSend")) << "the picked file did not reach the chat's media popup";
    }

    // The files the platform took in so far.
    int uploads()
    {
        const QStringList requests = stack.requests();
        return int(std::count_if(requests.begin(), requests.end(),
                                 [](const QString& r) { return r.startsWith("POST /media/upload/"); }));
    }

    // "Send" in the popup; the tiles show uploading, then complete once the
    // platform reports every file uploaded (it does as it takes each in).
    void sendFromPopup(int files)
    {
        const std::size_t from = telvoy.log().size();
        const int uploaded = uploads();
        ASSERT_TRUE(telvoy.click("mediaPopupSend"));
        ASSERT_TRUE(spinUntil([&] { return uploads() > uploaded; }, 20s)) << "the popup did not send: nothing reached the platform";
        const auto running = [&] { return lastItemsShown(telvoy.log()); };
        // Some shown list after "Send" held files on their way.
        const auto sawUploading = [&] {
            const auto& log = telvoy.log();
            for (std::size_t i = from; i < log.size(); ++i)
                if (log[i].find("items shown: ") != std::string::npos && log[i].find(", running 0") == std::string::npos)
                    return true;
            return false;
        };
        EXPECT_TRUE(spinUntil(sawUploading, 20s)) << "no tile was uploading: " << running();
        EXPECT_TRUE(spinUntil([&] { return uploads() >= uploaded + files; }, 30s))
            << "the platform took " << uploads() - uploaded << " of " << files << " files: no upload report for the others";
        EXPECT_TRUE(spinUntil([&] { return running().find(", running 0") != std::string::npos; }, 30s))
            << "the tiles did not complete: " << running();
        EXPECT_TRUE(spinUntil([&] { return !telvoy.locate("mediaPopupSend"); }, 10s)) << "the popup stayed open";
    }
};

TEST_F(WholeProgram, ChatAttachPicksPicturesAndSendsThemFromThePopup)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    AttachSteps steps{telvoy(), desktop(), stack()};
    const QString picked = steps.pictures() + "/parcel_front.png";
    const QString added = steps.pictures() + "/parcel_back.png";
    const QString dropped = telvoy().home() + "/Desktop/parcel label.png";
    ASSERT_TRUE(QDir().mkpath(telvoy().home() + "/Desktop"));
    ASSERT_TRUE(writePicture(picked, 320, QColor(0x59, 0xB7, 0x5C)));
    ASSERT_TRUE(writePicture(added, 240, QColor(0x2F, 0x80, 0xED)));
    ASSERT_TRUE(writePicture(dropped, 200, QColor(0xEB, 0x57, 0x57)));
    // The demo Facebook Messenger dialog, which takes pictures; never the
    // Telegram one, whose history stays as it is for the case that downloads
    // its PDF.
    ASSERT_NO_FATAL_FAILURE(steps.openDialog("d-103"));

    ASSERT_NO_FATAL_FAILURE(steps.pickFile("parcel_front.png"));
    EXPECT_NE(telvoy().textOf("mediaPopupCounter").value_or("").indexOf("1/10"), -1);
    const auto counted = [&](const char* count) {
        return spinUntil([&] { return telvoy().textOf("mediaPopupCounter").value_or("").contains(count); }, 10s);
    };

    // The second one dragged from a file manager onto the open popup.
    const auto popup = telvoy().locate("mediaPopupDropRegion");
    ASSERT_TRUE(popup) << "no drop region on the popup";
    EXPECT_EQ(desktop().dropFiles(popup->center(), {dropped}), "");
    EXPECT_TRUE(counted("2/10")) << "the drop did not reach the chat: "
                                 << telvoy().textOf("mediaPopupCounter").value_or("none").toStdString();

    // The third through the popup's add button, the popup still open.
    ASSERT_NO_FATAL_FAILURE(steps.pickFile("parcel_back.png", "mediaPopupAdd"));
    EXPECT_TRUE(counted("3/10")) << telvoy().textOf("mediaPopupCounter").value_or("none").toStdString();

    ASSERT_NO_FATAL_FAILURE(steps.sendFromPopup(3));
    const QStringList methods = stack().rpcMethods();
    EXPECT_GE(methods.count("getMediaUploadUrl"), 3);
}

// A client writes; the count on the taskbar rises; the agent opens the
// dialog and answers with a text and a picture.
TEST_F(WholeProgram, ChatAttachAnswersAClientWithTextAndAPicture)
{
    LauncherBadge taskbar(desktop().sessionBus().connection());
    ASSERT_NO_FATAL_FAILURE(restart());
    AttachSteps steps{telvoy(), desktop(), stack()};
    const QString picture = steps.pictures() + "/price_list.png";
    ASSERT_TRUE(writePicture(picture, 280, QColor(0xF2, 0x99, 0x4A)));
    ASSERT_TRUE(clickItem("tabMessengers"));
    ASSERT_TRUE(steps.dialogShown("dialogTile_d-104")) << "d-104 is not listed";

    ASSERT_TRUE(spinUntil([&] { return !taskbar.counts.empty(); }, 20s)) << "no taskbar count";
    const qint64 before = taskbar.counts.back();
    // Its row counts one more unread message and moves to the top of the
    // list (the wheel brings the list's top back in sight).
    const QString tile = "dialogTile_d-104";
    const auto unread = [&] { return telvoy().textOf(tile + "/tileUnreadCount").value_or("0").toInt(); };
    const int unreadBefore = unread();
    QString out;
    ASSERT_TRUE(stack().command({"client-says", "d-104", "Do you have a price list?"}, &out)) << out.toStdString();
    EXPECT_TRUE(spinUntil([&] {
        return wheelIntoView(telvoy(), desktop(), tile, "dialogListView", true, 4) && unread() > unreadBefore &&
               aboveEveryOtherDialog("d-104");
    }, 30s)) << "the client's message did not arrive: d-104 counts " << unread() << " unread after " << unreadBefore;
    EXPECT_TRUE(spinUntil([&] { return taskbar.counts.back() > before; }, 20s))
        << "taskbar counts: " << ::testing::PrintToString(taskbar.counts);

    ASSERT_NO_FATAL_FAILURE(steps.openDialog("d-104"));
    const auto sends = [&] { return rpcCallsWith("sendMessage", {"d-104", "dialogSessionId", "Here it is"}); };
    const auto sent = sends();
    ASSERT_TRUE(clickItem("composerField"));
    ASSERT_NO_FATAL_FAILURE(typeInto("composerField", "Here it is"));
    ASSERT_TRUE(desktop().keys({"Return"}));
    ASSERT_TRUE(spinUntil([&] { return sends() > sent; }, 20s)) << "the text was not sent";

    ASSERT_NO_FATAL_FAILURE(steps.pickFile("price_list.png"));
    ASSERT_NO_FATAL_FAILURE(steps.sendFromPopup(1));
}

} // namespace tvy::test::program
