#pragma once

// A picture from a local file, read with a bounded reader: a file whose
// header claims a huge picture is refused before anything is decoded, and
// the picture is decoded at most at the size the screen can show. For files
// that came from outside (a client's photo).

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tvy::ui {

class SafeImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The picture's own size as the file gives it (0 × 0 until read).
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY statusChanged)

public:
    enum class Status { Null, Ready, Error };
    Q_ENUM(Status)

    // The most memory one picture may take, in megabytes, and the longest
    // side it is decoded at.
    static constexpr int kAllocationLimitMb = 128;
    static constexpr int kMaxSide = 4096;

    explicit SafeImage(QQuickItem* parent = nullptr);

    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    Status status() const { return status_; }
    QSize imageSize() const { return imageSize_; }

    void paint(QPainter* painter) override;

    // Reads the picture at `path` within the limits; a null image when it is
    // no picture, too large or unreadable. `size` gets the file's own size.
    static QImage read(const QString& path, QSize* size = nullptr);

Q_SIGNALS:
    void sourceChanged();
    void statusChanged();

private:
    QUrl source_;
    QImage image_;
    QSize imageSize_;
    Status status_ = Status::Null;
};

} // namespace tvy::ui
