/*
 * Runs the support chat against a fake platform on loopback, so a QML test can sign in, break the
 * messenger and see which links were opened. start() builds a World and points the chat's options
 * at its server; the other methods then act on that World or on the static IntercomService.
 * start() must come before dropNextRequest(), silentMessenger() and requests(), which use the
 * World without a null check.
 */
#include "support_chat_fixture.h"

#include "bloc/core/support_chat.h"
#include "services/intercom/intercom_service.h"
#include "support/fake_platform/fake_intercom.h"
#include "support/fake_platform/fake_platform.h"
#include "ui/helpers/link_opener.h"

#include <QDir>
#include <QTemporaryDir>

using namespace tvy;
using namespace tvy::test;

// The chat is declared after the server and the directory, so it is destroyed before them.
struct SupportChatFixture::World {
    FakePlatform fake;
    QTemporaryDir data;
    std::unique_ptr<SupportChat> chat;
    std::map<QString, int> hits;
    QStringList opened;
};

SupportChatFixture::SupportChatFixture(QObject* parent) : QObject(parent) {}
SupportChatFixture::~SupportChatFixture()
{
    // The identity and the link handler are set through static calls, and the handler captures
    // this, so both are cleared before the object goes.
    IntercomService::logoutUser();
    ui::LinkOpener::setHandler({});
}

SupportChat* SupportChatFixture::chat() const { return world_ ? world_->chat.get() : nullptr; }
QString SupportChatFixture::baseUrl() const { return world_ ? world_->fake.baseUrl().toString() : QString(); }

void SupportChatFixture::start(bool webView)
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
    // Inside the World's temporary directory, so web data does not carry over from one start() to
    // the next.
    options.storagePath = world_->data.path() + "/WebView2";
    options.webViewAvailable = [webView] { return webView; };
    world_->chat = std::make_unique<SupportChat>(std::move(options));
    // The handler looks world_ up when a link arrives, so it keeps working after a later start()
    // replaces the World.
    ui::LinkOpener::setHandler([this](const QUrl& url) {
        if (world_)
            world_->opened << url.toString();
        return true;
    });
    emit reset();
}

void SupportChatFixture::login(const QString& hash)
{
    User u;
    u.id = 7001;
    // An empty hash leaves the field unset, which gives a user without one.
    if (!hash.isEmpty())
        u.intercomUserHash = hash.toStdString();
    IntercomService::loginUser(u);
}

void SupportChatFixture::logout() { IntercomService::logoutUser(); }

void SupportChatFixture::dropNextRequest() { world_->fake.scriptNext(FakePlatform::Reply::drop()); }

void SupportChatFixture::silentMessenger()
{
    // The script defines window.Intercom as a function that does nothing, so the page's calls
    // succeed but no callback is ever run.
    world_->fake.route("GET", "/widget/{app}", [](const FakePlatform::Request&) {
        FakePlatform::Reply reply;
        reply.body = "window.Intercom = function () {};";
        reply.headers = {{"Content-Type", "text/javascript"}};
        return reply;
    });
}

int SupportChatFixture::requests(const QString& path) const
{
    int n = 0;
    for (const auto& r : world_->fake.requests())
        if (r.path == path)
            ++n;
    return n;
}

QStringList SupportChatFixture::opened() const { return world_ ? world_->opened : QStringList(); }

QString SupportChatFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/support-chat-%1.png").arg(name);
}

#include "moc_support_chat_fixture.cpp"
