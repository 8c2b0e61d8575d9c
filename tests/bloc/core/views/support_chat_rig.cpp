/*
 * Holds the support chat's surroundings for a QML test: a local fake platform, a temporary storage
 * directory and a recorder of opened links. start() drops the previous World, brings the new
 * server up, and only then builds the chat from options made of the server's address. Signing in
 * and out goes through the static IntercomService, so that identity is not part of the World and
 * start() clears it separately.
 */
#include "support_chat_rig.h"

#include "bloc/core/support_chat.h"
#include "services/intercom/intercom_service.h"
#include "support/fake_platform/fake_intercom.h"
#include "support/fake_platform/fake_platform.h"
#include "ui/helpers/link_opener.h"

#include <QDir>
#include <QTemporaryDir>

using namespace tvy;
using namespace tvy::test;

struct SupportChatRig::World {
    FakePlatform fake;
    QTemporaryDir data;
    std::unique_ptr<SupportChat> chat;
    std::map<QString, int> hits;
    QStringList opened;
};

SupportChatRig::SupportChatRig(QObject* parent) : QObject(parent) {}
// Undoes what start() and login() set outside this object; a handler left behind would hold a
// dangling this.
SupportChatRig::~SupportChatRig()
{
    IntercomService::logoutUser();
    ui::LinkOpener::setHandler({});
}

SupportChat* SupportChatRig::chat() const { return world_ ? world_->chat.get() : nullptr; }
QString SupportChatRig::baseUrl() const { return world_ ? world_->fake.baseUrl().toString() : QString(); }

// webView is captured by value as the chat's answer to whether a web view is available, so false
// gives the chat without one. The reset signal comes last, when bindings that reread chat and
// baseUrl find the finished World.
void SupportChatRig::start(bool webView)
{
    IntercomService::logoutUser();
    world_.reset();
    world_ = std::make_unique<World>();
    installFakeIntercom(world_->fake);
    world_->fake.listen();
    const QString base = world_->fake.baseUrl().toString();
    SupportChat::Options options;
    options.supportUrl = base + "/support";
    options.robotsUrl = base + "/robots";
    options.config = {(base + "/intercom").toStdString(), "local", (base + "/widget").toStdString()};
    options.storagePath = world_->data.path() + "/WebView2";
    options.webViewAvailable = [webView] { return webView; };
    world_->chat = std::make_unique<SupportChat>(std::move(options));
    ui::LinkOpener::setHandler([this](const QUrl& url) {
        if (world_)
            world_->opened << url.toString();
        return true;
    });
    emit reset();
}

void SupportChatRig::login(const QString& hash)
{
    User u;
    // A fixed id, so each login() is the same user and only the hash can differ.
    u.id = 7001;
    if (!hash.isEmpty())
        u.intercomUserHash = hash.toStdString();
    IntercomService::loginUser(u);
}

void SupportChatRig::logout() { IntercomService::logoutUser(); }

void SupportChatRig::dropNextRequest() { world_->fake.scriptNext(FakePlatform::Reply::drop()); }

void SupportChatRig::silentMessenger()
{
    // The reply still is valid JavaScript with a callable Intercom, so the widget loads but stays
    // silent, unlike a dropped request.
    world_->fake.route("GET", "/widget/{app}", [](const FakePlatform::Request&) {
        FakePlatform::Reply reply;
        reply.body = "window.Intercom = function () {};";
        reply.headers = {{"Content-Type", "text/javascript"}};
        return reply;
    });
}

int SupportChatRig::requests(const QString& path) const
{
    int n = 0;
    // Counts exact matches of the path since start(), as each World has its own server.
    for (const auto& r : world_->fake.requests())
        if (r.path == path)
            ++n;
    return n;
}

QStringList SupportChatRig::opened() const { return world_ ? world_->opened : QStringList(); }

QString SupportChatRig::screenshotPath(const QString& name) const
{
    // The directory is made on demand, since saving an image does not create it.
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/support-chat-%1.png").arg(name);
}

#include "moc_support_chat_rig.cpp"
