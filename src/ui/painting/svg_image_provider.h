#pragma once

#include <QQuickImageProvider>

namespace tvy::ui {

// Draws the application's SVG assets at the size asked for, optionally re-inked:
//   image://svg/<path>                       as drawn
//   image://svg/<path>?ink=AARRGGBB&from=AARRGGBB  source colour replaced by ink
//   image://svg/<path>?tint=AARRGGBB         painted as a silhouette in tint
// Only paths below assets/images/ are served.
class SvgImageProvider : public QQuickImageProvider {
public:
    SvgImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The SVG text with every colour equal to `from` replaced by `ink` (fill,
    // stroke and stop colours, in #rrggbb or #aarrggbb-free form with opacity).
    static QByteArray reink(const QByteArray& svg, QRgb from, QRgb ink);
};

} // namespace tvy::ui
