/*
 * Runs a real chat bloc against a fake platform so that QML tests can open a dialog and see what
 * was sent. `open` builds a fresh World, stores the user, settings, draft and other answers in it,
 * then makes and starts the bloc and emits `reset`, on which QML reads `bloc` and `dialog` again.
 * A bloc is closed and awaited before its World goes, both on the next `open` and in the
 * destructor. `calls` and `lastParams` read the requests recorded by the current World, so counts
 * start anew with each `open`. `writeFile` and `drag` supply the files and drag events a user
 * would bring.
 */
#include "dialog_chat_view_fixture.h"

#include "chat_fixture.h"
#include "models/settings/settings.h"
#include "support/fake_platform/fake_visitors.h"

#include "bloc/messenger_dialog/messenger_dialog_screens.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QMimeData>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>

using namespace tvy;
using namespace tvy::test;

namespace {

// What the website analytics answers for a visitor who is on `path`.
nlohmann::ordered_json visitorOn(const std::string& title, const std::string& path)
{
    // The single page view of the answer; the title and path are the only values that vary between
    // tests.
    const nlohmann::ordered_json page{{"minutesAgo", 1}, {"type", "pageview"}, {"title", title}, {"path", path},
                                      {"time", 60}};
    // The visit is one session holding one page. The arrays are spelled out with array() because
    // the JSON library may read a bare brace list of name and value pairs as an object.
    return {{"device", "desktop"}, {"browser", "Chrome"}, {"city", "Kyiv"}, {"countryIso", "UA"},
            {"source", "google"}, {"medium", "cpc"}, {"campaign", "spring"}, {"content", ""}, {"term", ""},
            {"operatingSystem", "Linux"}, {"referral", ""}, {"geostation", "eu"}, {"countOfPagesViews", 1},
            {"totalCalls", 0}, {"sessionsForPeriod", 1}, {"forPeriodCalls", 0}, {"daysFromLastSession", 0},
            {"daysFromFirstSession", 0}, {"topPageviews", nlohmann::ordered_json::array()},
            {"allSessions",
             nlohmann::ordered_json::array(
                 {{{"sessionData", nlohmann::ordered_json::array({page})},
                   {"summarySession",
                    {{"browser", "Chrome"}, {"minutesAgo", 1}, {"device", "desktop"}, {"geostation", "eu"},
                     {"operatingSystem", "Linux"}, {"city", "Kyiv"}, {"countryIso", "UA"}}},
                   {"utmSession",
                    {{"campaign", "spring"}, {"content", ""}, {"medium", "cpc"}, {"referral", ""},
                     {"source", "google"}, {"term", ""}}}}})}};
}

} // namespace

// The chat asks the analytics service of the fake platform for the page a
// web visitor is on, as the program does.
struct DialogChatViewFixture::World {
    // Beside the fixture's dialogs, "d-phone": a Telegram client whose
    // number the chat knows.
    ChatFixture fixture{30, nlohmann::ordered_json::array({{{"id", "d-phone"},
                                                             {"channel", "telegram"},
                                                             {"manager", "k-1001"},
                                                             {"userName", "taras_b"},
                                                             {"fio", "Taras B"},
                                                             {"phone", "+380501234567"},
                                                             {"messages", nlohmann::ordered_json::array(
                                                                              {{{"from", "client"},
                                                                                {"text", "Call me back"}}})}}})};
    FakeVisitors analytics;
    // Its initialiser reads `fixture`, so it has to stand after it. Members are destroyed in
    // reverse order, so `bloc`, declared last, goes before the repositories it was given.
    RepositoryVisitorInsight visitors{*fixture.crm.repository};
    std::unique_ptr<MessengerDialogChatBloc> bloc;
};

// No World exists until `open`, so the getters have to cope with a null `world_`. The folder for
// files is made here and outlives every World, so files can be written before a dialog is opened.
DialogChatViewFixture::DialogChatViewFixture(QObject* parent)
    : QObject(parent), files_(std::make_unique<QTemporaryDir>())
{
}

// The body runs before the members are destroyed, so the bloc finishes closing while everything it
// uses is still alive.
DialogChatViewFixture::~DialogChatViewFixture()
{
    if (world_ && world_->bloc)
        await(world_->bloc->close());
}

// Null before the first `open`. The World owns the bloc, so a pointer kept from here ends with the
// next `open`.
MessengerDialogChatBloc* DialogChatViewFixture::bloc() const { return world_ ? world_->bloc.get() : nullptr; }

void DialogChatViewFixture::open(const QVariantMap& options)
{
    if (world_ && world_->bloc)
        await(world_->bloc->close());
    // Dropped before the new one is made. A plain assignment would build the new World first, and
    // two of them would exist side by side.
    world_.reset();
    world_ = std::make_unique<World>();
    ChatFixture& f = world_->fixture;
    // One option sets both CRM switches. A missing option reads as false, so there is no
    // integration unless a test asks for it.
    User user = f.crm.storedUser();
    user.crmIntegrationExists = options.value("crm").toBool();
    user.crmIntegrationEnabled = options.value("crm").toBool();
    await(f.crm.users->setUser(user));
    const QString website = options.value("website").toString();
    // The analytics and the visitor's page are in place before the bloc is made. The page is
    // stored under the same visitor id that goes into the chat's arguments below; if the two
    // differed, the chat would not find it.
    world_->analytics.install(f.crm.fake);
    await(f.crm.settings->setSettings(Settings{}));
    if (!website.isEmpty())
        world_->analytics.setInsight("GA1.2.3", visitorOn("Pricing", website.toStdString()));
    const std::string id = options.value("dialogId", "d-1").toString().toStdString();
    const bool closed = id == "d-closed";
    // A closed dialog cannot be written to by default, but an explicit "canSend" wins: "d-closed"
    // alone gives false, with "canSend" true it gives true.
    const bool canSend = options.value("canSend", !closed).toBool();
    // Checks that the option is there, not its value, so a test can store an empty draft too.
    if (options.contains("draft"))
        await(f.repo.saveDraft(id, options.value("draft").toString().toStdString(), std::nullopt, std::nullopt,
                               std::nullopt));
    if (options.contains("templates"))
        f.messenger.setTemplates(nlohmann::ordered_json::parse(options.value("templates").toString().toStdString()));
    // The page gets what the dialog list hands over for the dialog as the
    // platform lists it, its holder included.
    const MessengerProjectDialogsResult listed =
        await(closed ? f.repo.getClosedDialogs(MessengerProjectDialogChannel::all, 0)
                     : f.repo.getProjectDialogs(MessengerProjectDialogChannel::all, 0));
    // An id that is not listed is no error: `dialog_` becomes an empty subject, and the chat is
    // still opened with that id and an empty phone.
    const auto dialog = std::find_if(listed.dialogs.begin(), listed.dialogs.end(),
                                     [&id](const MessengerDialog& d) { return d.id == id; });
    dialog_ = dialog == listed.dialogs.end() ? ChatSubject{} : MessengerDialogScreens::chatArgs(*dialog, canSend);
    // The phone is taken from `dialog_`, so the list has to be read first. The channel follows
    // from `closed` and is not read from the dialog.
    MessengerDialogChatArgs args{id, dialog_.phone.toStdString(),
                                 closed ? MessengerIntegrations::viber : MessengerIntegrations::telegram,
                                 canSend, website.isEmpty() ? "" : "GA1.2.3", closed, "", "", ""};
    world_->bloc = makeBloc<MessengerDialogChatBloc>(args, f.users, f.repo, f.media, f.sender, f.events,
                                                    world_->visitors);
    world_->bloc->add(MessengerDialogStartEvent{});
    // Comes last because both properties are announced by this one signal, so `bloc` and `dialog_`
    // have to be set already.
    emit reset();
}

int DialogChatViewFixture::calls(const QString& method) const
{
    return world_ ? int(world_->fixture.calls(method.toUtf8().constData())) : 0;
}

QVariantMap DialogChatViewFixture::lastParams(const QString& method) const
{
    // The last parameters are read only if there was a call; otherwise QML gets an empty map.
    if (!world_ || calls(method) == 0)
        return {};
    const auto params = world_->fixture.lastParams(method.toUtf8().constData());
    // Goes through JSON text to turn one library's value into a map QML can read. Parameters that
    // are not an object come out as an empty map.
    return QJsonDocument::fromJson(QByteArray::fromStdString(params.dump())).toVariant().toMap();
}

QString DialogChatViewFixture::screenshotPath(const QString& name) const
{
    // Creates missing parent folders too and does nothing if the folder is there, so the caller
    // can save straight to the returned path.
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/%1.png").arg(name);
}

QString DialogChatViewFixture::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

QString DialogChatViewFixture::sessionId() const
{
    return world_ && world_->bloc ? QString::fromStdString(world_->bloc->dialogSessionId()) : QString();
}

namespace {

// The picture is 4:3 with a round spot: width 120 gives 120 by 90 with a 60 by 60 circle at (30,
// 15). The division is whole-number, so a width of 1 gives height 0 and an empty image.
QImage picture(int width)
{
    QImage image(width, width * 3 / 4, QImage::Format_RGB32);
    image.fill(QColor(0x59, 0xB7, 0x5C));
    QPainter p(&image);
    p.setBrush(QColor(0xF2, 0x99, 0x4A));
    p.drawEllipse(QRect(width / 4, width / 8, width / 2, width / 2));
    return image;
}

} // namespace

QUrl DialogChatViewFixture::writeFile(const QString& name, const QString& kind, int width)
{
    const QString path = QDir(files_->path()).filePath(name);
    if (kind == "png") {
        picture(width).save(path, "PNG");
    } else {
        // The file closes at the end of this block, so its content is on disk before the address
        // is returned. If it cannot be opened, the address is empty.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        // `width` is a byte count here, so a test can make a file of an exact size around a limit.
        if (kind == "sized")
            f.write(QByteArray(width, 'x'));
        else
            f.write(kind == "svg" ? "<svg xmlns=\"http://www.w3.org/2000/svg\"/>" : "%PDF-1.4 test");
    }
    return QUrl::fromLocalFile(path);
}

void DialogChatViewFixture::drag(QQuickItem* item, const QVariantMap& offer, const QString& stage)
{
    if (!item || !item->window())
        return;
    QQuickWindow* window = item->window();
    // The events go to the window and not to the item, so the item's centre is turned into scene
    // coordinates: a 120 by 40 item at (10, 20) is hit at (70, 40).
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    // Leaving carries no data, so it returns before an offer is built.
    if (stage == "leave") {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return;
    }
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QVariant& u : offer.value("urls").toList())
        urls.push_back(u.toUrl());
    // Set only when there are addresses, because an empty list would still announce the address
    // format to the receiver.
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (offer.contains("png")) {
        // The picture is offered as encoded PNG bytes under its MIME type, so the receiver has to
        // decode it or store it as it is.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture(offer.value("png").toInt()).save(&buffer, "PNG");
        data->setData("image/png", bytes);
    }
    if (offer.contains("text"))
        data->setText(offer.value("text").toString());
    if (stage == "enter") {
        // The events hold only a bare pointer to the data, so the fixture owns it from the enter
        // through to the drop.
        dragged_ = std::move(data);
        QDragEnterEvent enter(at, Qt::CopyAction, dragged_.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, dragged_.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
    } else if (stage == "drop") {
        // After an "enter" the drop uses the data from there and ignores its own offer. Only a
        // drop with nothing kept uses the offer passed to it, so a new offer has to begin with
        // "enter".
        if (!dragged_)
            dragged_ = std::move(data);
        QDropEvent drop(at, Qt::CopyAction, dragged_.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
    }
}

#include "moc_dialog_chat_view_fixture.cpp"
