#include "chat_desk.h"

#include "chat_fixture.h"

#include <QDir>
#include <QJsonDocument>

using namespace tvy;
using namespace tvy::test;

namespace {

// Knows one page for every visitor.
class FixedVisitorInsight : public VisitorInsightLookup {
public:
    std::optional<std::string> website;
    Task<std::optional<std::string>> visitorWebsite(std::string) override { co_return website; }
};

} // namespace

struct ChatDesk::World {
    ChatFixture fixture{30};
    FixedVisitorInsight visitors;
    std::unique_ptr<MessengerDialogChatBloc> bloc;
};

ChatDesk::ChatDesk(QObject* parent) : QObject(parent) {}

ChatDesk::~ChatDesk()
{
    if (world_ && world_->bloc)
        await(world_->bloc->close());
}

MessengerDialogChatBloc* ChatDesk::bloc() const { return world_ ? world_->bloc.get() : nullptr; }

void ChatDesk::open(const QVariantMap& options)
{
    if (world_ && world_->bloc)
        await(world_->bloc->close());
    world_.reset();
    world_ = std::make_unique<World>();
    ChatFixture& f = world_->fixture;
    User user = f.crm.storedUser();
    user.crmIntegrationExists = options.value("crm").toBool();
    user.crmIntegrationEnabled = options.value("crm").toBool();
    await(f.crm.users->setUser(user));
    const QString website = options.value("website").toString();
    if (!website.isEmpty())
        world_->visitors.website = website.toStdString();
    const std::string id = options.value("dialogId", "d-1").toString().toStdString();
    const bool closed = id == "d-closed";
    const bool canSend = options.value("canSend", !closed).toBool();
    if (options.contains("draft"))
        await(f.repo.saveDraft(id, options.value("draft").toString().toStdString(), std::nullopt, std::nullopt,
                               std::nullopt));
    MessengerDialogChatArgs args{id, "", closed ? MessengerIntegrations::viber : MessengerIntegrations::telegram,
                                 canSend, website.isEmpty() ? "" : "GA1.2.3", closed};
    world_->bloc = makeBloc<MessengerDialogChatBloc>(args, f.users, f.repo, f.media, f.sender, f.events,
                                                    world_->visitors);
    world_->bloc->add(MessengerDialogStartEvent{});
    dialog_ = {{"dialogId", QString::fromStdString(id)},
               {"name", closed ? "ivan" : "olena_k"},
               {"isClosed", closed},
               {"canSendMessages", canSend},
               {"phone", ""},
               {"channel", closed ? "viber" : "telegram"},
               {"googleClientId", website.isEmpty() ? "" : "GA1.2.3"},
               {"managerName", "Demo Agent"}};
    emit reset();
}

int ChatDesk::calls(const QString& method) const
{
    return world_ ? int(world_->fixture.calls(method.toUtf8().constData())) : 0;
}

QVariantMap ChatDesk::lastParams(const QString& method) const
{
    if (!world_ || calls(method) == 0)
        return {};
    const auto params = world_->fixture.lastParams(method.toUtf8().constData());
    return QJsonDocument::fromJson(QByteArray::fromStdString(params.dump())).toVariant().toMap();
}

QString ChatDesk::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/%1.png").arg(name);
}

QString ChatDesk::sessionId() const
{
    return world_ && world_->bloc ? QString::fromStdString(world_->bloc->dialogSessionId()) : QString();
}
