// The media engine against the in-process fake platform, in one run:
//  1. 200 images of one dialog fetched by the engine (requestMediaFiles), beside a
//     bare QNetworkAccessManager loop fetching the same files one after another
//     and writing them to a folder; wall time and main-thread CPU of each.
//  2. Main-thread CPU of 20 downloads into a dialog while 500 media states of
//     other dialogs are loaded (every report touches the state map).
//   media_bench [rounds=5] [image bytes=20000]
#include "data_providers/media_data_providers/base_media_data_provider.h"
#include "base/helpers/crypto_helper.h"
#include "support/fake_platform/fake_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace tvy;
using namespace std::chrono_literals;

namespace {

// Only the calling thread's CPU time is counted; other threads and time spent blocked are left
// out. Callers subtract two readings. 1 s and 250,000,000 ns give 1250 ms.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The condition is tested first, so one that already holds returns at once. There is no time
// limit: the events processed here must bring the condition about.
void spin(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

template <class T>
T wait(Task<T> task)
{
    spin([&] { return task.isDone(); });
    if constexpr (!std::is_void_v<T>)
        return task.result();
    else
        task.result();
}

// The bare loop in main rebuilds these ids by hand: with prefix "a" and i = 7 the message is
// a-msg-7, its one medium a-7 and the file "image 7.png". Change the pattern in both places, or
// the two runs no longer fetch the same files.
std::vector<MessengerDialogChatMessage> imageMessages(const std::string& prefix, int n)
{
    std::vector<MessengerDialogChatMessage> out;
    for (int i = 0; i < n; ++i) {
        MessengerDialogChatMessage m;
        m.id = prefix + "-msg-" + std::to_string(i);
        MessengerDialogMedia media;
        media.id = prefix + "-" + std::to_string(i);
        media.fileName = "image " + std::to_string(i) + ".png";
        media.fileType = "image";
        media.status = 1;
        m.media = std::vector<MessengerDialogMedia>{media};
        out.push_back(std::move(m));
    }
    return out;
}

struct Figures {
    double wallMs, cpuMs;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int bytes = argc > 2 ? std::atoi(argv[2]) : 20000;
    test::FakePlatform fake;
    fake.listen();
    // Each path under the prefix is answered with this same body, so the files differ by id and
    // not by size.
    const QByteArray body(bytes, 'i');
    fake.routePrefix("GET", "/storage/file/", [&](const test::FakePlatform::Request&) {
        test::FakePlatform::Reply r;
        r.body = body;
        return r;
    });

    std::vector<Figures> engineRuns, bareRuns, loadedRuns;
    for (int round = 0; round < rounds; ++round) {
        // Each round has an empty folder, a new database and a new engine, so nothing fetched in
        // an earlier round can be reused. Locals are destroyed in reverse order: the engine goes
        // before the database and transfer manager handed to it, and the folder goes last.
        QTemporaryDir dir;
        MediaTransferManager transfers;
        MediaDatabase db(dir.path() + "/media.sqlite");
        DesktopMediaDataProvider engine(BaseMediaDataProvider::Deps{
            transfers, db, [&] { return fake.restUrl("/storage"); }, [&] { return fake.restUrl("/media"); },
            MediaFolders{[&] { return dir.path() + "/tmp"; }, [&] { return std::optional(dir.path() + "/dl"); }}});
        // Done before the clocks start, so that opening the database is not charged to the
        // engine's run.
        wait(db.getMedia("warm-up", "k-1")); // opens the file

        // 1a. The engine.
        QElapsedTimer wall;
        double cpu = threadCpuMs();
        wall.start();
        wait(engine.requestMediaFiles("d-1", "k-1", imageMessages("a", 200)));
        engineRuns.push_back({double(wall.nsecsElapsed()) / 1e6, threadCpuMs() - cpu});

        // 1b. A bare loop over the same files.
        QNetworkAccessManager nam;
        QDir().mkpath(dir.path() + "/bare");
        cpu = threadCpuMs();
        wall.restart();
        for (int i = 0; i < 200; ++i) {
            const std::string id = "a-" + std::to_string(i);
            QNetworkRequest request(QUrl(fake.restUrl(QString::fromStdString("/storage/file/" + id))));
            request.setRawHeader("kv-media-hash",
                                 QByteArray::fromStdString(crypto_helper::getMediaFileHash(id, "a-msg-" + std::to_string(i))));
            request.setRawHeader("kv-timestamp", QByteArray::fromStdString(crypto_helper::getTimestamp()));
            QNetworkReply* reply = nam.get(request);
            // Each reply is awaited before the next request is sent, so the loop never has more
            // than one transfer under way.
            spin([&] { return reply->isFinished(); });
            QFile out(dir.path() + "/bare/image " + QString::number(i) + ".png");
            out.open(QIODevice::WriteOnly);
            out.write(reply->readAll());
            reply->deleteLater();
        }
        bareRuns.push_back({double(wall.nsecsElapsed()) / 1e6, threadCpuMs() - cpu});

        // 2. 20 downloads with 500 other states loaded.
        for (int d = 0; d < 5; ++d) {
            // The rows are stored as already complete and then loaded dialog by dialog, all before
            // the clocks restart: 5 dialogs of 100 make 500 states, with ids such as o-3-42.
            const std::string dialog = "o-" + std::to_string(d);
            for (int i = 0; i < 100; ++i)
                wait(db.insertMedia(MessengerMediaCompanion::insert(dialog + "-" + std::to_string(i), "k-1", dialog,
                                                                    "file", std::optional<std::string>("m"),
                                                                    std::optional<std::string>("complete"))));
            wait(engine.getStreamUpdatesFromDb(dialog, "k-1"));
        }
        cpu = threadCpuMs();
        wall.restart();
        wait(engine.requestMediaFiles("d-2", "k-1", imageMessages("b", 20)));
        loadedRuns.push_back({double(wall.nsecsElapsed()) / 1e6, threadCpuMs() - cpu});
        // The same engine served part 1, so its 200 states count as well: 200 + 500 + 20 = 720.
        // The prefixes a, o and b keep the ids apart. A mismatch is only reported on stderr; the
        // round's figures are kept.
        if (engine.stateCount() != 200 + 500 + 20)
            std::fprintf(stderr, "unexpected state count %zu\n", engine.stateCount());
    }

    auto report = [](const char* name, std::vector<Figures> runs) {
        // The middle run by wall time is printed, the upper of the two middle ones when the count
        // is even. Its CPU figure comes from that same run and is not a median of its own: walls
        // of 30, 10 and 20 ms print 20, min 10, and the third run's CPU time.
        std::sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.wallMs < b.wallMs; });
        const Figures& med = runs[runs.size() / 2];
        std::printf("%-44s wall %8.1f ms (min %8.1f)  main-thread CPU %8.1f ms\n", name, med.wallMs, runs[0].wallMs,
                    med.cpuMs);
    };
    report("engine: 200 images of a dialog", engineRuns);
    report("bare QNetworkAccessManager loop: 200 files", bareRuns);
    report("engine: 20 images, 500 other states loaded", loadedRuns);
    return 0;
}
