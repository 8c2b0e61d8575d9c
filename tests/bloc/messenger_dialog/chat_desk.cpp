#include "chat_desk.h"

#include "chat_fixture.h"

#include <QBuffer>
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

ChatDesk::ChatDesk(QObject* parent) : QObject(parent), files_(std::make_unique<QTemporaryDir>()) {}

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
    if (options.contains("templates"))
        f.messenger.setTemplates(nlohmann::ordered_json::parse(options.value("templates").toString().toStdString()));
    MessengerDialogChatArgs args{id, "", closed ? MessengerIntegrations::viber : MessengerIntegrations::telegram,
                                 canSend, website.isEmpty() ? "" : "GA1.2.3", closed, "", "", ""};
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

namespace {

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

QUrl ChatDesk::writeFile(const QString& name, const QString& kind, int width)
{
    const QString path = QDir(files_->path()).filePath(name);
    if (kind == "png") {
        picture(width).save(path, "PNG");
    } else {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        if (kind == "sized")
            f.write(QByteArray(width, 'x'));
        else
            f.write(kind == "svg" ? "<svg xmlns=\"http://www.w3.org/2000/svg\"/>" : "%PDF-1.4 test");
    }
    return QUrl::fromLocalFile(path);
}

void ChatDesk::drag(QQuickItem* item, const QVariantMap& offer, const QString& stage)
{
    if (!item || !item->window())
        return;
    QQuickWindow* window = item->window();
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    if (stage == "leave") {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return;
    }
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QVariant& u : offer.value("urls").toList())
        urls.push_back(u.toUrl());
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (offer.contains("png")) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture(offer.value("png").toInt()).save(&buffer, "PNG");
        data->setData("image/png", bytes);
    }
    if (offer.contains("text"))
        data->setText(offer.value("text").toString());
    if (stage == "enter") {
        dragged_ = std::move(data);
        QDragEnterEvent enter(at, Qt::CopyAction, dragged_.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, dragged_.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
    } else if (stage == "drop") {
        if (!dragged_)
            dragged_ = std::move(data);
        QDropEvent drop(at, Qt::CopyAction, dragged_.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
    }
}
