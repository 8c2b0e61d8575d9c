// A client's file in the running program: the demo Telegram dialog's PDF is
// downloaded on a tap into "Telvoy" of the download folder, with the bytes
// the platform stores; a tap on the downloaded file hands it to the desktop's
// handler for documents (the harness's xdg-open records what it gets). The
// platform sends the PDF over a slow line, so the tile is seen downloading,
// and a tap in the middle cancels that download.
#include "whole_program.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace tvy::test::program {
namespace {

const QString kTile = QStringLiteral("mediaTile_claim-form.pdf");

} // namespace

TEST_F(WholeProgram, ChatMediaDownloadsThePdfAndOpensIt)
{
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(clickItem("tabMessengers"));
    // The bars above "My chats" and dialogs taken earlier may have pushed
    // its row below the window's edge.
    ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "dialogTile_d-101", "dialogListView", false)) << "d-101 is not listed";
    ASSERT_TRUE(clickItem("dialogTile_d-101", 20s));
    ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the chat did not open";

    // The program's HOME is the harness's: its download folder lies there.
    const QString folder = telvoy().home() + "/Downloads/Telvoy";
    const QString target = folder + "/claim-form.pdf";
    QFile stored(stack().stateDir() + "/stack/media/claim-form.pdf");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << "the stack made no demo PDF";
    const QByteArray bytes = stored.readAll();
    ASSERT_FALSE(QFile::exists(target)) << "an earlier run left " << target.toStdString();

    // Later messages (a client's, the agent's pictures) may have pushed the
    // tile up out of the chat: the wheel over the chat brings it back.
    const auto tileShown = [&] { return wheelIntoView(telvoy(), desktop(), kTile, "chatList", true, 15); };
    // One tap on the tile once it holds still (a second tap on a running
    // download would cancel it); its effect shows on the tile.
    const auto tap = [&] { return tileShown() && clickItem(kTile); };
    // The tile's status line, read in whatever language an earlier case
    // left the program in: it is compared with itself before the tap.
    const QString status = kTile + "/statusLine";
    const QString ring = kTile + "/fileProgress";
    const auto statusNow = [&] { return telvoy().textOf(status).value_or(""); };
    QString offered;
    ASSERT_TRUE(spinUntil([&] { return !(offered = statusNow()).isEmpty(); }, 10s)) << "the tile has no status";

    // About eight seconds for the whole file: time to see it running and to
    // tap in the middle.
    QString out;
    ASSERT_TRUE(stack().command({"slow-media", "m-102", "8"}, &out)) << out.toStdString();

    ASSERT_TRUE(tap()) << "no tile to tap";
    // The tile shows the download running with its share done between none
    // and all, and says so.
    std::optional<double> part;
    ASSERT_TRUE(spinUntil([&] {
        const auto v = telvoy().valueOf(ring);
        if (v && *v > 0 && *v < 1)
            part = v;
        return part.has_value();
    }, 10s)) << "the tap started no download: no progress between start and end; last " << telvoy().valueOf(ring).value_or(-2);
    const QString running = statusNow();
    EXPECT_NE(running, offered) << "the status did not change: " << running.toStdString();

    // A tap in the middle cancels it: no file, the tile offers the download
    // again.
    ASSERT_TRUE(tap()) << "no tile to tap";
    EXPECT_TRUE(spinUntil([&] { return statusNow() == offered; }, 10s))
        << "the tap did not cancel the download: " << statusNow().toStdString();
    EXPECT_FALSE(waitForItemShown(ring, 1s)) << "the ring stayed after the cancel";
    EXPECT_TRUE(spinUntil([&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty(); }, 10s))
        << "a cancelled download left " << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();

    // A new tap downloads it whole, in about two seconds.
    ASSERT_TRUE(stack().command({"slow-media", "m-102", "2"}, &out)) << out.toStdString();
    ASSERT_TRUE(tap()) << "no tile to tap";
    ASSERT_TRUE(spinUntil([&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
    }, 30s)) << "the PDF did not land in " << target.toStdString();
    EXPECT_TRUE(spinUntil([&] { return !statusNow().isEmpty() && statusNow() != offered && statusNow() != running; },
                          10s))
        << "the tile does not offer to open it: " << statusNow().toStdString();
    EXPECT_FALSE(waitForItemShown(ring, 1s)) << "the ring stayed after the download";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"claim-form.pdf"}) << "a part file stayed";
    ASSERT_TRUE(stack().command({"slow-media", "m-102", "0"}, &out)) << out.toStdString();

    // Downloaded, a tap opens it with the desktop's document handler.
    const QString url = QUrl::fromLocalFile(target).toString();
    ASSERT_TRUE(tap()) << "no tile to tap";
    EXPECT_TRUE(spinUntil([&] { return telvoy().openedUrls().contains(url); }, 10s))
        << "opened: " << telvoy().openedUrls().join(", ").toStdString();
    // A failed open would say so in a bar naming the file.
    EXPECT_FALSE(spinUntil([&] { return telvoy().textOf("messageBarText").value_or("").contains("claim-form.pdf"); }, 2s))
        << "the open failed: " << telvoy().textOf("messageBarText").value_or("").toStdString();
}

} // namespace tvy::test::program
