#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tvy::ui {

// Sizes that follow the window's logical width (w) and height (h).
namespace sizes {
double scaleForWidth(double w);
double iconSize(double w);
double iconSizeMedium(double w);
double sizeTabMenu(double w);
double sizeTileTitle(double w);
double dividerHeight(double w);
double modalHeight(double h);
std::optional<double> drawerWidth(double w); // none: the toolkit's default
double dialerWidth(double w);
double dialerPadding(double w);
double dialerHorizontalPadding(double w);
double dialPadRowWidth(double w);
double buttonSizeDialPad(double w);
double crmBtnPadding(double w);
int ellipsisCallStatusLength(double w);
} // namespace sizes

// The text scaler of the whole window: the system's text size times a factor of
// the window width, so narrow windows draw smaller text.
class WidthTextScaler {
public:
    WidthTextScaler(double baseFactor, double widthFactor) : base_(baseFactor), width_(widthFactor) {}
    static WidthTextScaler forWidth(double baseFactor, double w) { return {baseFactor, sizes::scaleForWidth(w)}; }

    double scale(double fontSize) const { return base_ * fontSize * width_; }
    double textScaleFactor() const { return base_ * width_; }
    double baseFactor() const { return base_; }
    double widthFactor() const { return width_; }
    bool operator==(const WidthTextScaler&) const = default;

private:
    double base_;
    double width_;
};
std::size_t qHash(const WidthTextScaler& s, std::size_t seed = 0);

// The window's size, the sizes above and the text scale, for views to bind to.
// The root wraps its content in AppTextScale, which keeps the window size here.
class Sizes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal displayWidth READ displayWidth WRITE setDisplayWidth NOTIFY changed)
    Q_PROPERTY(qreal displayHeight READ displayHeight WRITE setDisplayHeight NOTIFY changed)
    Q_PROPERTY(qreal systemTextScale READ systemTextScale WRITE setSystemTextScale NOTIFY changed)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY changed)
    Q_PROPERTY(qreal iconSize READ iconSize NOTIFY changed)
    Q_PROPERTY(qreal iconSizeMedium READ iconSizeMedium NOTIFY changed)
    Q_PROPERTY(qreal sizeTabMenu READ sizeTabMenu NOTIFY changed)
    Q_PROPERTY(qreal sizeTileTitle READ sizeTileTitle NOTIFY changed)
    Q_PROPERTY(qreal dividerHeight READ dividerHeight NOTIFY changed)
    Q_PROPERTY(qreal modalHeight READ modalHeight NOTIFY changed)
    Q_PROPERTY(QVariant drawerWidth READ drawerWidth NOTIFY changed)
    Q_PROPERTY(qreal dialerWidth READ dialerWidth NOTIFY changed)
    Q_PROPERTY(qreal dialerPadding READ dialerPadding NOTIFY changed)
    Q_PROPERTY(qreal dialerHorizontalPadding READ dialerHorizontalPadding NOTIFY changed)
    Q_PROPERTY(qreal dialPadRowWidth READ dialPadRowWidth NOTIFY changed)
    Q_PROPERTY(qreal buttonSizeDialPad READ buttonSizeDialPad NOTIFY changed)
    Q_PROPERTY(qreal crmBtnPadding READ crmBtnPadding NOTIFY changed)
    Q_PROPERTY(int ellipsisCallStatusLength READ ellipsisCallStatusLength NOTIFY changed)
    // The fixed scale margins, gaps, paddings, corner radii and icons take
    // their sizes from, whatever the window's width.
    Q_PROPERTY(qreal spacingXxs READ spacingXxs CONSTANT)
    Q_PROPERTY(qreal spacingXs READ spacingXs CONSTANT)
    Q_PROPERTY(qreal spacingS READ spacingS CONSTANT)
    Q_PROPERTY(qreal spacingM READ spacingM CONSTANT)
    Q_PROPERTY(qreal spacingL READ spacingL CONSTANT)
    Q_PROPERTY(qreal spacingXl READ spacingXl CONSTANT)
    Q_PROPERTY(qreal radiusS READ radiusS CONSTANT)
    Q_PROPERTY(qreal radiusM READ radiusM CONSTANT)
    Q_PROPERTY(qreal radiusL READ radiusL CONSTANT)
    Q_PROPERTY(qreal radiusXl READ radiusXl CONSTANT)
    Q_PROPERTY(qreal iconXs READ iconXs CONSTANT)
    Q_PROPERTY(qreal iconS READ iconS CONSTANT)
    Q_PROPERTY(qreal iconM READ iconM CONSTANT)
    Q_PROPERTY(qreal iconL READ iconL CONSTANT)
    // The text sizes: AppText's `size` and Sizes.font() draw them through the
    // window's text scale; a font.pixelSize of its own takes them as they
    // stand.
    Q_PROPERTY(qreal textMicro READ textMicro CONSTANT)
    Q_PROPERTY(qreal textTiny READ textTiny CONSTANT)
    Q_PROPERTY(qreal textSmall READ textSmall CONSTANT)
    Q_PROPERTY(qreal textCaption READ textCaption CONSTANT)
    Q_PROPERTY(qreal textNote READ textNote CONSTANT)
    Q_PROPERTY(qreal textBody READ textBody CONSTANT)
    Q_PROPERTY(qreal textSubtitle READ textSubtitle CONSTANT)
    Q_PROPERTY(qreal textTitle READ textTitle CONSTANT)
    Q_PROPERTY(qreal textHeadline READ textHeadline CONSTANT)
    Q_PROPERTY(qreal textHeadlineL READ textHeadlineL CONSTANT)
    Q_PROPERTY(qreal textDisplay READ textDisplay CONSTANT)
    Q_PROPERTY(qreal textDisplayL READ textDisplayL CONSTANT)

public:
    // No default constructor: QML must take the one instance through create().
    explicit Sizes(QObject* parent);
    ~Sizes() override;
    static Sizes* instance();
    static Sizes* create(QQmlEngine*, QJSEngine*);

    qreal displayWidth() const { return w_; }
    void setDisplayWidth(qreal w);
    qreal displayHeight() const { return h_; }
    void setDisplayHeight(qreal h);
    qreal systemTextScale() const { return base_; }
    void setSystemTextScale(qreal f);

    WidthTextScaler scaler() const { return WidthTextScaler::forWidth(base_, w_); }
    qreal textScale() const { return scaler().textScaleFactor(); }
    // The pixel size at which a text of logical size `size` is drawn.
    Q_INVOKABLE qreal font(qreal size) const { return scaler().scale(size); }

    qreal iconSize() const { return sizes::iconSize(w_); }
    qreal iconSizeMedium() const { return sizes::iconSizeMedium(w_); }
    qreal sizeTabMenu() const { return sizes::sizeTabMenu(w_); }
    qreal sizeTileTitle() const { return sizes::sizeTileTitle(w_); }
    qreal dividerHeight() const { return sizes::dividerHeight(w_); }
    qreal modalHeight() const { return sizes::modalHeight(h_); }
    QVariant drawerWidth() const;
    qreal dialerWidth() const { return sizes::dialerWidth(w_); }
    qreal dialerPadding() const { return sizes::dialerPadding(w_); }
    qreal dialerHorizontalPadding() const { return sizes::dialerHorizontalPadding(w_); }
    qreal dialPadRowWidth() const { return sizes::dialPadRowWidth(w_); }
    qreal buttonSizeDialPad() const { return sizes::buttonSizeDialPad(w_); }
    qreal crmBtnPadding() const { return sizes::crmBtnPadding(w_); }
    int ellipsisCallStatusLength() const { return sizes::ellipsisCallStatusLength(w_); }

    // Gaps and margins, from the hairline gap to the section's.
    static constexpr qreal spacingXxs() { return 2; }
    static constexpr qreal spacingXs() { return 4; }
    static constexpr qreal spacingS() { return 8; }
    static constexpr qreal spacingM() { return 12; }
    static constexpr qreal spacingL() { return 16; }
    static constexpr qreal spacingXl() { return 24; }
    // Corners: small controls, cards, call blocks, sheets.
    static constexpr qreal radiusS() { return 4; }
    static constexpr qreal radiusM() { return 8; }
    static constexpr qreal radiusL() { return 10; }
    static constexpr qreal radiusXl() { return 16; }
    // Icons beside text, in rows, in toolbars.
    static constexpr qreal iconXs() { return 16; }
    static constexpr qreal iconS() { return 18; }
    static constexpr qreal iconM() { return 20; }
    static constexpr qreal iconL() { return 24; }
    // Text, from the debug marker's letters to the call screen's big name:
    // badges and counters, time stamps and hints, captions, notes, body text
    // (the default), subtitles and field text, section and button titles,
    // dialog headings, and the larger display sizes.
    static constexpr qreal textMicro() { return 8; }
    static constexpr qreal textTiny() { return 10; }
    static constexpr qreal textSmall() { return 11; }
    static constexpr qreal textCaption() { return 12; }
    static constexpr qreal textNote() { return 13; }
    static constexpr qreal textBody() { return 14; }
    static constexpr qreal textSubtitle() { return 16; }
    static constexpr qreal textTitle() { return 18; }
    static constexpr qreal textHeadline() { return 20; }
    static constexpr qreal textHeadlineL() { return 22; }
    static constexpr qreal textDisplay() { return 24; }
    static constexpr qreal textDisplayL() { return 32; }

signals:
    void changed();

private:
    qreal w_ = 400;
    qreal h_ = 720;
    qreal base_ = 1.0;
};

} // namespace tvy::ui
