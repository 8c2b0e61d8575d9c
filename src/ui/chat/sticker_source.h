#pragma once

// The animation of an animated sticker: its gzip-compressed Lottie file is
// read and unpacked off the main thread, at most kMaxJsonBytes of it (a small
// file from a client cannot unpack without bound), checked to be an animation
// (a JSON object with its width and height) and handed to the view as a data
// URL for a LottieAnimation. Anything else leaves the status Error, and the
// tile shows the file instead.

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace tvy {

class StickerSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The sticker's local file (a file: URL); empty for none.
    Q_PROPERTY(QUrl file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The unpacked animation as a data URL, once Ready.
    Q_PROPERTY(QUrl animation READ animation NOTIFY statusChanged)
    // The animation's own size, once Ready.
    Q_PROPERTY(QSize size READ size NOTIFY statusChanged)

public:
    enum class Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    static constexpr qsizetype kMaxFileBytes = 1024 * 1024;
    static constexpr qsizetype kMaxJsonBytes = 8 * 1024 * 1024;

    explicit StickerSource(QObject* parent = nullptr);

    QUrl file() const { return file_; }
    void setFile(const QUrl& file);
    Status status() const { return status_; }
    QUrl animation() const { return animation_; }
    QSize size() const { return size_; }

    // The bytes a gzip stream unpacks to, or none when it is not one, is cut
    // short, or unpacks to more than `limit` bytes.
    static std::optional<QByteArray> gunzip(const QByteArray& packed, qsizetype limit);

Q_SIGNALS:
    void fileChanged();
    void statusChanged();

private:
    void finish(std::uint64_t generation, const QByteArray& json, QSize size);

    QUrl file_;
    Status status_ = Status::Null;
    QUrl animation_;
    QSize size_;
    std::uint64_t generation_ = 0;
};

} // namespace tvy
