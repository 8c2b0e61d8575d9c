#include "chat_view_fixture.h"

#include "base/helpers/uri_helper.h"

#include <QDir>
#include <QImage>
#include <QTcpSocket>

namespace tvy::test {

namespace {

QDateTime local(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

ChatViewFixture::ChatViewFixture(QObject* parent) : QObject(parent)
{
    setClock(&clock_);
    model_.setUserId(QStringLiteral("agent"));
    UriHelper::setOpener([this](const QUrl& url) {
        opened_.append(url.toString());
        Q_EMIT openedChanged();
        return true;
    });
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            ++requests_;
            Q_EMIT requestsChanged();
            s->deleteLater();
        }
    });
}

ChatViewFixture::~ChatViewFixture()
{
    UriHelper::setOpener({});
    setClock(nullptr);
}

void ChatViewFixture::setNow(const QString& text)
{
    clock_.setSystemTime(SystemTime{std::chrono::milliseconds(local(text).toMSecsSinceEpoch())});
}

void ChatViewFixture::setItems(const QVariantList& items)
{
    std::vector<ChatMessage> out;
    for (const QVariant& v : items) {
        const QVariantMap m = v.toMap();
        ChatMessage item;
        item.key = m.value(QStringLiteral("key")).toString();
        item.author = m.value(QStringLiteral("own")).toBool() ? ChatUser{QStringLiteral("agent"), {}}
                                                               : ChatUser{QStringLiteral("d-1"), QStringLiteral("Olena")};
        item.text = m.value(QStringLiteral("text")).toString();
        item.createdAt = local(m.value(QStringLiteral("time"), QStringLiteral("2026-12-16 10:00")).toString());
        item.customProperties.insert(QStringLiteral("id"), item.key);
        const QString kind = m.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("event"))
            item.customProperties.insert(QStringLiteral("isDialogEvent"), true);
        else
            item.customProperties.insert(QStringLiteral("isAutoclosed"), kind == QLatin1String("autoclosed"));
        const QVariantList medias = m.value(QStringLiteral("medias")).toList();
        if (!medias.isEmpty()) {
            std::vector<ChatMedia> list;
            for (const QVariant& mv : medias) {
                const QVariantMap mm = mv.toMap();
                ChatMedia media;
                media.type = mm.value(QStringLiteral("type")).toString() == QLatin1String("image") ? ChatMediaType::image
                                                                                                   : ChatMediaType::file;
                if (mm.contains(QStringLiteral("source")))
                    media.localPath = mm.value(QStringLiteral("source")).toString();
                media.fileName = mm.value(QStringLiteral("fileName"), QStringLiteral("file")).toString();
                media.mimeSubtype = mm.value(QStringLiteral("mime"), QStringLiteral("png")).toString();
                media.statusText = mm.value(QStringLiteral("status")).toString();
                media.sizeText = mm.value(QStringLiteral("size")).toString();
                media.isRunning = mm.value(QStringLiteral("running")).toBool();
                media.isDownloadable = mm.value(QStringLiteral("downloadable")).toBool();
                media.isProcessing = mm.value(QStringLiteral("processing")).toBool();
                media.isAnimatedSticker = mm.value(QStringLiteral("sticker")).toBool();
                if (mm.value(QStringLiteral("error")).toBool())
                    media.errorMarker = QStringLiteral("error");
                if (mm.contains(QStringLiteral("progress")))
                    media.progress = mm.value(QStringLiteral("progress")).toDouble();
                const QString type = mm.value(QStringLiteral("type")).toString();
                media.type = type == QLatin1String("image")   ? ChatMediaType::image
                             : type == QLatin1String("video") ? ChatMediaType::video
                             : type == QLatin1String("audio") ? ChatMediaType::audio
                                                              : ChatMediaType::file;
                list.push_back(media);
            }
            item.medias = list;
        }
        out.push_back(item);
    }
    model_.setItems(out);
}

void ChatViewFixture::fill(int n)
{
    QVariantList items;
    const QDateTime start = local(QStringLiteral("2026-12-16 11:00"));
    for (int i = 0; i < n; ++i)
        items.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("m-%1").arg(i)},
                                 {QStringLiteral("own"), i % 2 == 0},
                                 {QStringLiteral("text"), QStringLiteral("Message number %1").arg(n - i)},
                                 {QStringLiteral("time"), start.addSecs(-60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm"))}});
    setItems(items);
}

QString ChatViewFixture::picture(int w, int h)
{
    const QString path = dir_.filePath(QStringLiteral("pic-%1x%2.png").arg(w).arg(h));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    return path;
}

int ChatViewFixture::serve()
{
    if (!server_.isListening())
        server_.listen(QHostAddress::LocalHost, 0);
    return server_.serverPort();
}

} // namespace tvy::test

namespace tvy::test {

QString ChatViewFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

} // namespace tvy::test

#include "moc_chat_view_fixture.cpp"
