#include "ui/context/responsive_sizes.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QQmlEngine>

#include <algorithm>

namespace tvy::ui {

namespace sizes {
double scaleForWidth(double w) { return std::clamp(w / 400.0, 0.75, 1.0); }
double iconSize(double w) { return w >= 400 ? 22.0 : 0.05 * w; }
double iconSizeMedium(double w) { return w >= 400 ? 16.0 : 0.04 * w; }
double sizeTabMenu(double w) { return w > 340 ? 30.0 : 0.08 * w; }
double sizeTileTitle(double w) { return w >= 400 ? 56.0 : 0.14 * w; }
double dividerHeight(double w) { return w > 375 ? 16.0 : 8.0; }
double modalHeight(double h) { return 0.6 * h - 50.0; }
std::optional<double> drawerWidth(double w)
{
    if (w >= 400)
        return std::nullopt;
    return 0.8 * w;
}
double dialerWidth(double w) { return w >= 390 ? 0.8 * w : w; }
double dialerPadding(double w) { return 0.05 * w; }
double dialerHorizontalPadding(double w) { return w > 375 ? 0.02 * w : 0.05 * w; }
double dialPadRowWidth(double w)
{
    if (w < 324)
        return 244.0;
    if (w < 375)
        return 0.84 * w;
    return 315.0;
}
double buttonSizeDialPad(double w)
{
    if (w < 324)
        return 66.0;
    if (w < 440)
        return 0.23 * w;
    return 88.0;
}
double crmBtnPadding(double w) { return 0.06 * w; }
int ellipsisCallStatusLength(double w) { return w >= 400 ? 40 : static_cast<int>(0.03 * w); }
} // namespace sizes

std::size_t qHash(const WidthTextScaler& s, std::size_t seed)
{
    return qHashMulti(seed, s.baseFactor(), s.widthFactor());
}

namespace {
Sizes* g_sizes = nullptr;
}

Sizes::Sizes(QObject* parent)
    : QObject(parent)
{
    if (!g_sizes)
        g_sizes = this;
}

Sizes::~Sizes()
{
    if (g_sizes == this)
        g_sizes = nullptr;
}

Sizes* Sizes::instance()
{
    if (!g_sizes)
        g_sizes = new Sizes(QCoreApplication::instance());
    return g_sizes;
}

Sizes* Sizes::create(QQmlEngine*, QJSEngine*)
{
    Sizes* s = instance();
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    return s;
}

void Sizes::setDisplayWidth(qreal w)
{
    if (qFuzzyCompare(w, w_))
        return;
    w_ = w;
    emit changed();
}

void Sizes::setDisplayHeight(qreal h)
{
    if (qFuzzyCompare(h, h_))
        return;
    h_ = h;
    emit changed();
}

void Sizes::setSystemTextScale(qreal f)
{
    if (f <= 0 || qFuzzyCompare(f, base_))
        return;
    base_ = f;
    emit changed();
}

QVariant Sizes::drawerWidth() const
{
    const auto w = sizes::drawerWidth(w_);
    return w ? QVariant(*w) : QVariant();
}

} // namespace tvy::ui

#include "moc_responsive_sizes.cpp"
