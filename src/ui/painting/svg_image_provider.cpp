/*
 * Renders SVG files from the Qt resources into images of the size asked for. The request id is
 * split at the question mark into a path and a query; the path is checked, the file read, its
 * colours rewritten as text when both ink and from are given, and the result drawn. A tint comes
 * last and works on the drawn pixels, so it replaces whatever colours the ink step left. No state
 * is kept between requests, and a refused or failed one returns a null image.
 */
#include "ui/painting/svg_image_provider.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace tvy::ui {

SvgImageProvider::SvgImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

namespace {
// Takes eight hex digits in the order alpha, red, green, blue. Six digits parse too but leave
// alpha at 0; empty or non-hex text returns false and leaves *out as it was.
bool parseArgb(const QString& text, QRgb* out)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    if (ok)
        *out = v;
    return ok;
}
} // namespace

QByteArray SvgImageProvider::reink(const QByteArray& svg, QRgb from, QRgb ink)
{
    // Our assets write colours as attributes in #rrggbb form with full alpha; a
    // source colour with another alpha matches nothing, as a colour differing in
    // alpha is a different colour.
    if (qAlpha(from) != 255)
        return svg;
    const QString src = QColor::fromRgba(from).name(QColor::HexRgb);
    const QString dst = QColor::fromRgba(ink).name(QColor::HexRgb);
    const QString text = QString::fromUtf8(svg);
    static const QRegularExpression attr(QStringLiteral("\\b(fill|stroke|stop-color)=\"(#[0-9a-fA-F]{6})\""));
    QString out;
    qsizetype last = 0;
    auto it = attr.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart(0) - last);
        if (m.captured(2).compare(src, Qt::CaseInsensitive) == 0) {
            const QString prop = m.captured(1);
            out += QStringLiteral("%1=\"%2\"").arg(prop, dst);
            // The #rrggbb form has no room for alpha, so a translucent ink needs a second
            // attribute: 80FF0000 on a fill gives #ff0000 with a fill-opacity of 0.502 (128 /
            // 255).
            if (qAlpha(ink) != 255) {
                const QString opacityName = prop == QLatin1String("stop-color") ? QStringLiteral("stop-opacity")
                                                                                : prop + QStringLiteral("-opacity");
                out += QStringLiteral(" %1=\"%2\"").arg(opacityName, QString::number(qAlpha(ink) / 255.0, 'f', 3));
            }
        } else {
            out += m.captured(0);
        }
        last = m.capturedEnd(0);
    }
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

QImage SvgImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype q = id.indexOf(QLatin1Char('?'));
    const QString path = q < 0 ? id : id.left(q);
    const QUrlQuery query(q < 0 ? QString() : id.mid(q + 1));
    // The prefix alone would let assets/images/../x.svg climb out of the folder, hence the test
    // for two dots.
    if (!path.startsWith(QLatin1String("assets/images/")) || path.contains(QLatin1String(".."))
        || !path.endsWith(QLatin1String(".svg"))) {
        return {};
    }
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();

    QRgb ink = 0;
    QRgb from = 0;
    if (parseArgb(query.queryItemValue(QStringLiteral("ink")), &ink)
        && parseArgb(query.queryItemValue(QStringLiteral("from")), &from)) {
        data = reink(data, from, ink);
    }
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        return {};
    QSize natural = renderer.defaultSize();
    if (natural.isEmpty())
        natural = QSize(24, 24);
    QSize target = natural;
    // With both sides given the picture fits inside them: 48x24 asked at 30x30 becomes 30x15. With
    // one side given the other follows the proportions, at least 1 pixel.
    if (requestedSize.width() > 0 && requestedSize.height() > 0)
        target = natural.scaled(requestedSize, Qt::KeepAspectRatio);
    else if (requestedSize.height() > 0)
        target = QSize(qMax(1, qRound(natural.width() * double(requestedSize.height()) / natural.height())),
                       requestedSize.height());
    else if (requestedSize.width() > 0)
        target = QSize(requestedSize.width(),
                       qMax(1, qRound(natural.height() * double(requestedSize.width()) / natural.width())));

    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
        QRgb tint = 0;
        if (parseArgb(query.queryItemValue(QStringLiteral("tint")), &tint)) {
            // SourceIn keeps the alpha already drawn and takes the colour from the tint, so smooth
            // edges survive.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(image.rect(), QColor::fromRgba(tint));
        }
    }
    if (size)
        *size = target;
    return image;
}

} // namespace tvy::ui
