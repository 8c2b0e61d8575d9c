/*
 * Serves a chat of eight client files to the screen's tests and lets them steer how far each
 * file's transfer has come. open() builds a new World, waits until the chat is loaded and
 * listening, then fills the transfer table and pushes it to the fake media port. setTransfer()
 * changes one entry and pushes the whole table again, so the table is the one source of what the
 * screen sees. File names tie the parts together: ids, table keys, disk paths and row lookups
 * derive from them. Most methods use world_ unchecked, so open() has to come first.
 */
#include "media_fixture.h"

#include "chat_fixture.h"
#include "services/media_open/received_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tvy;
using namespace tvy::test;

namespace {

using json = nlohmann::ordered_json;

struct SentFile {
    const char* name;
    const char* fileType;
    const char* mimeType;
};
// One message a file; "vanishing.pdf" is removed under the screen's feet.
const SentFile kSent[] = {
    {"photo.png", "image", "image/png"},        {"voice.mp3", "audio", "audio/mpeg"},
    {"unboxing.mp4", "video", "video/mp4"},     {"claim-form.pdf", "file", "application/pdf"},
    {"report.pdf", "file", "application/pdf"},  {"invoice.desktop", "file", "application/x-desktop"},
    {"documents.zip", "file", "application/zip"}, {"vanishing.pdf", "file", "application/pdf"},
};

// Takes the part before the first dot, so "claim-form.pdf" becomes "m-claim-form". Names in kSent
// need distinct stems: "report.pdf" beside "report.zip" would share one id and one transfer entry.
std::string mediaIdOf(const QString& name)
{
    return "m-" + name.section(QLatin1Char('.'), 0, 0).toStdString();
}

// The id "d-media" is repeated in open() and dialog(); change the three together, or the chat
// opened is not the one described here.
json mediaDialog()
{
    json messages = json::array({json{{"from", "client"}, {"text", "Here is everything"}}});
    for (const SentFile& f : kSent)
        messages.push_back(json{{"from", "client"},
                                {"text", ""},
                                {"media", json::array({json{{"id", mediaIdOf(QString::fromLatin1(f.name))},
                                                            {"file_name", f.name},
                                                            {"file_type", f.fileType},
                                                            {"mime_type", f.mimeType},
                                                            {"size", 2048},
                                                            {"status", 1}}})}});
    return json::array({json{{"id", "d-media"},
                             {"channel", "telegram"},
                             {"manager", "k-1001"},
                             {"userName", "olena_k"},
                             {"fio", "Olena K"},
                             {"messages", messages}}});
}

} // namespace

// Member order matters. `dir` comes before `files`, which is built from its path, and `bloc` comes
// last so that it is destroyed first, while the fixture that opened it still exists.
struct MediaFixture::World {
    ChatFixture fixture{0, mediaDialog()};
    QTemporaryDir dir;
    ReceivedFiles files{dir.filePath("downloads"), QStringLiteral(MEDIA_FIXTURES)};
    std::map<std::string, std::pair<QString, QString>> transfers; // media id -> name, transfer
    std::unique_ptr<MessengerDialogChatBloc> bloc;

    // Written by each new World, so the file is back after a test removed it and called open()
    // again.
    World() { files.write("vanishing.pdf", "%PDF-1.4\n%%EOF\n"); }

    // Rebuilds the state of every entry in `transfers` and sends them together, so a caller edits
    // the table first and then pushes.
    void push()
    {
        MediaStateMap states;
        for (const auto& [id, t] : transfers) {
            MessengerMediaWithFiles entity;
            entity.media.mediaId = id;
            // Fallback for a name that is not in kSent; the loop below replaces it with the listed
            // type.
            entity.media.type = "file";
            for (const SentFile& f : kSent)
                if (t.first == QLatin1String(f.name))
                    entity.media.type = f.fileType;
            // Both stay empty for "downloadable", and equally for a string that neither branch
            // below recognises.
            std::optional<TaskStatus> status;
            std::optional<double> progress;
            if (t.second == QLatin1String("running")) {
                status = TaskStatus::running;
                progress = 0.4;
            } else if (t.second == QLatin1String("downloaded")) {
                status = TaskStatus::complete;
                progress = 1.0;
                // Only a downloaded entry carries a file. The path is computed, not checked, so it
                // may point at a file that removeFile() has already deleted.
                MediaFileData file;
                file.name = t.first.toStdString();
                file.filePath = files.path(t.first).toStdString();
                entity.file = file;
            }
            states.put(id, MediaStreamValue::make(entity, status, progress, std::nullopt));
        }
        fixture.media.push(states);
    }
};

MediaFixture::MediaFixture(QObject* parent) : QObject(parent) {}

MediaFixture::~MediaFixture()
{
    // The close is awaited while the World is whole, because closing can still call into the
    // fixture's fakes.
    if (world_ && world_->bloc)
        await(world_->bloc->close());
}

MessengerDialogChatBloc* MediaFixture::bloc() const { return world_ ? world_->bloc.get() : nullptr; }

tvy::ChatSubject MediaFixture::dialog() const
{
    tvy::ChatSubject dialog;
    dialog.dialogId = QStringLiteral("d-media");
    dialog.name = QStringLiteral("Olena K");
    dialog.canSendMessages = true;
    dialog.channel = QStringLiteral("telegram");
    return dialog;
}

void MediaFixture::open()
{
    if (world_ && world_->bloc)
        await(world_->bloc->close());
    // The old World goes before the new one is built, so two never exist side by side.
    world_.reset();
    world_ = std::make_unique<World>();
    world_->bloc = world_->fixture.open("d-media");
    // Waits for the subscription as well as the load, since states pushed before the chat listens
    // could be missed. A timeout only warns, and the test goes on to fail at its own checks.
    if (!spinUntil([&] { return world_->bloc->status() == MessengerDialogChatBloc::Status::Loaded &&
                                world_->fixture.media.subscribedNow(); }))
        qWarning("MediaFixture: the chat did not load");
    for (const SentFile& f : kSent)
        world_->transfers[mediaIdOf(QString::fromLatin1(f.name))] = {QString::fromLatin1(f.name),
                                                                     QStringLiteral("downloadable")};
    world_->push();
    // Both properties notify through this signal, so QML drops its pointer to the former
    // controller and reads the new one.
    emit reset();
}

void MediaFixture::setTransfer(const QString& fileName, const QString& transfer)
{
    world_->transfers[mediaIdOf(fileName)] = {fileName, transfer};
    world_->push();
}

// Gives the first row whose media has this name; rows without media, such as the opening text, are
// passed over.
int MediaFixture::rowOf(const QString& fileName) const
{
    if (!world_ || !world_->bloc)
        return -1;
    const ChatItemsModel& rows = *world_->bloc->items();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (const ChatMessage* row = rows.item(r); row->medias)
            for (const ChatMedia& m : *row->medias)
                if (m.fileName == fileName)
                    return r;
    return -1;
}

void MediaFixture::removeFile(const QString& fileName)
{
    // Leaves the transfer table alone: a file set to "downloaded" still reads so on the screen
    // while its path leads nowhere.
    QFile::remove(world_->files.path(fileName));
}

QString MediaFixture::filePath(const QString& fileName) const
{
    return world_->files.path(fileName);
}

QStringList MediaFixture::downloads() const
{
    QStringList out;
    for (const std::string& id : world_->fixture.media.downloads)
        out << QString::fromStdString(id);
    return out;
}

QStringList MediaFixture::cancels() const
{
    QStringList out;
    for (const std::string& id : world_->fixture.media.cancels)
        out << QString::fromStdString(id);
    return out;
}

bool MediaFixture::hasSoundDevice() const
{
    return qEnvironmentVariable("TELVOY_TEST_PULSE") == QLatin1String("1");
}

void MediaFixture::finishCancels()
{
    world_->fixture.media.finishCancels();
}

int MediaFixture::calls(const QString& method) const
{
    return world_ ? int(world_->fixture.calls(method.toUtf8().constData())) : 0;
}

QString MediaFixture::screenshotPath(const QString& name) const
{
    // Creates missing parent folders too and succeeds if the folder is already there, so tests
    // need no setup for it.
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/%1.png").arg(name);
}

// ---- RecordingMediaOpener ---------------------------------------------------------

void RecordingMediaOpener::clear()
{
    opened_.clear();
    emit openedChanged();
}

bool RecordingMediaOpener::record(const QString& way, const QString& path)
{
    // For way "desktop" and path "/tmp/x/report.pdf" this adds "desktop:report.pdf"; dropping the
    // folder keeps expectations free of temporary paths.
    opened_ << way + QLatin1Char(':') + QFileInfo(path).fileName();
    emit openedChanged();
    return true;
}

bool RecordingMediaOpener::showInApp(const QString& path, ReceivedFileOpener::Viewer viewer)
{
    // Notes the call and then really opens the viewer through the base class, whose result is
    // returned. The two overrides below stop at the note and report success.
    record(QStringLiteral("viewer"), path);
    return MediaOpenView::showInApp(path, viewer);
}

bool RecordingMediaOpener::openWithDesktop(const QString& path)
{
    return record(QStringLiteral("desktop"), path);
}

bool RecordingMediaOpener::reveal(const QString& path)
{
    return record(QStringLiteral("file manager"), path);
}

#include "moc_media_fixture.cpp"
