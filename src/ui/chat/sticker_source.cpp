#include "ui/chat/sticker_source.h"

#include "platform/async/awaitables.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>

#include <zlib.h>

namespace tvy {

namespace {

struct Unpacked {
    QByteArray json;
    QSize size;
};

// Runs on a worker thread.
Unpacked unpack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > StickerSource::kMaxFileBytes)
        return {};
    const std::optional<QByteArray> json = StickerSource::gunzip(file.readAll(), StickerSource::kMaxJsonBytes);
    if (!json)
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(*json);
    const QJsonObject root = doc.object();
    const QSize size(root.value(QLatin1String("w")).toInt(), root.value(QLatin1String("h")).toInt());
    if (!doc.isObject() || size.isEmpty())
        return {};
    return {*json, size};
}

} // namespace

StickerSource::StickerSource(QObject* parent) : QObject(parent) {}

std::optional<QByteArray> StickerSource::gunzip(const QByteArray& packed, qsizetype limit)
{
    z_stream stream{};
    // 16 + the largest window: a gzip header and trailer, not a zlib one.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray out;
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        if (out.size() + produced > limit) {
            result = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, produced);
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

void StickerSource::setFile(const QUrl& file)
{
    if (file == file_)
        return;
    file_ = file;
    const std::uint64_t generation = ++generation_;
    animation_.clear();
    size_ = {};
    status_ = file_.isEmpty() ? Status::Null : file_.isLocalFile() ? Status::Loading : Status::Error;
    Q_EMIT fileChanged();
    Q_EMIT statusChanged();
    if (status_ != Status::Loading)
        return;
    // The result comes back through a context that outlives this object: the
    // tile may be gone (scrolled away) before the worker ends.
    QObject* back = detail::threadContext();
    QThreadPool::globalInstance()->start(
        [path = file_.toLocalFile(), self = QPointer<StickerSource>(this), generation, back] {
            Unpacked result = unpack(path);
            QMetaObject::invokeMethod(
                back,
                [self, generation, result = std::move(result)] {
                    if (self)
                        self->finish(generation, result.json, result.size);
                },
                Qt::QueuedConnection);
        });
}

void StickerSource::finish(std::uint64_t generation, const QByteArray& json, QSize size)
{
    if (generation != generation_)
        return;
    if (json.isEmpty()) {
        status_ = Status::Error;
    } else {
        status_ = Status::Ready;
        size_ = size;
        animation_ = QUrl(QStringLiteral("data:application/json;base64,") + QString::fromLatin1(json.toBase64()));
    }
    Q_EMIT statusChanged();
}

} // namespace tvy

#include "moc_sticker_source.cpp"
