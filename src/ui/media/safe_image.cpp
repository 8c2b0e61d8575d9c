#include "safe_image.h"

#include <QImageReader>
#include <QPainter>

namespace tvy::ui {

SafeImage::SafeImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QImage SafeImage::read(const QString& path, QSize* size)
{
    QImageReader reader(path);
    // Every reader of the process obeys this limit; it is set before the
    // first picture from outside is read.
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    reader.setAutoTransform(true);
    const QSize own = reader.size();
    if (size)
        *size = own;
    if (!own.isValid() || own.isEmpty())
        return {};
    // Four bytes a pixel: a header claiming more than the limit is refused
    // before decoding.
    if (qint64(own.width()) * own.height() * 4 > qint64(kAllocationLimitMb) * 1024 * 1024)
        return {};
    if (own.width() > kMaxSide || own.height() > kMaxSide)
        reader.setScaledSize(own.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    return reader.read();
}

void SafeImage::setSource(const QUrl& source)
{
    if (source == source_)
        return;
    source_ = source;
    Q_EMIT sourceChanged();
    image_ = {};
    imageSize_ = {};
    status_ = Status::Null;
    if (source_.isLocalFile()) {
        image_ = read(source_.toLocalFile(), &imageSize_);
        status_ = image_.isNull() ? Status::Error : Status::Ready;
    } else if (!source_.isEmpty()) {
        // Only files on this machine: an address is never fetched from here.
        status_ = Status::Error;
    }
    if (image_.isNull())
        imageSize_ = {};
    setImplicitSize(imageSize_.width(), imageSize_.height());
    Q_EMIT statusChanged();
    update();
}

void SafeImage::paint(QPainter* painter)
{
    if (image_.isNull())
        return;
    // Shrunk to fit, never blown up past its own size.
    QSizeF fitted = QSizeF(image_.size());
    if (fitted.width() > width() || fitted.height() > height())
        fitted = fitted.scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image_);
}

} // namespace tvy::ui

#include "moc_safe_image.cpp"
