/*
 * Holds the one theme object and blends its colours between the light and dark sets. A mode change
 * runs the animation, whose steps go through applyDarkness; that stores the darkness (0 light, 1
 * dark), rebuilds the current set and signals the views. Colours outside the set are computed on
 * reading by mix from the same darkness, so both kinds move in step.
 */
#include "ui/painting/theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tvy::ui {

namespace {
// Claimed by the first Theme constructed and cleared by its destructor; it does not own the
// object.
Theme* g_instance = nullptr;
}

Theme::Theme(QObject* parent)
    : QObject(parent)
{
    if (!g_instance)
        g_instance = this;
    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { applyDarkness(v.toReal()); });
}

Theme::~Theme()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Theme* Theme::instance()
{
    if (!g_instance)
        g_instance = new Theme(qApp);
    return g_instance;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*)
{
    Theme* theme = instance();
    // Without this the QML engine would take ownership and delete an object that C++ callers still
    // reach through instance().
    QQmlEngine::setObjectOwnership(theme, QQmlEngine::CppOwnership);
    return theme;
}

bool Theme::resolvesDark(Mode mode)
{
    // Lightness runs from 0 to 255, so a window colour of #1E1E1E (30) counts as dark and #FAFAFA
    // (250) as light.
    if (mode == System) {
        // The desktop's palette tells whether the system runs a dark scheme.
        return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    }
    return mode == Dark;
}

void Theme::setMode(Mode mode)
{
    if (mode == mode_)
        return;
    // Must be read before mode_ changes, as isDark() resolves the mode in force.
    const bool wasDark = isDark();
    mode_ = mode;
    emit modeChanged();
    const qreal target = isDark() ? 1.0 : 0.0;
    // Moving between System and a mode that looks the same needs no fade, unless an earlier one
    // has not reached its target yet.
    if (wasDark == isDark() && darkness_ == target)
        return;
    // A fade still running would overwrite the colours set at once below.
    animation_->stop();
    if (duration_ <= 0) {
        applyDarkness(target);
        return;
    }
    animation_->setDuration(duration_);
    // Starting from the present darkness avoids a jump: reversed at 0.6, the fade runs from 0.6
    // back to 0.
    animation_->setStartValue(darkness_);
    animation_->setEndValue(target);
    animation_->start();
}

void Theme::setAnimationDuration(int ms)
{
    if (ms == duration_)
        return;
    duration_ = ms;
    emit animationDurationChanged();
}

void Theme::toggle()
{
    // From System this picks a fixed mode: on a dark desktop it becomes Light.
    setMode(isDark() ? Light : Dark);
}

void Theme::applyDarkness(qreal d)
{
    // Both values must be in place before the signal, since views read them back in response.
    darkness_ = d;
    const AppColors& dark = AppColors::dark();
    current_ = AppColors::light().lerp(&dark, d);
    emit colorsChanged();
}

QColor Theme::mix(QRgb light, QRgb dark) const
{
    // Each channel, alpha included, moves in a straight line: 250 to 30 at darkness 0.5 gives 140.
    auto ch = [this](int a, int b) { return qBound(0, qRound(a + (b - a) * darkness_), 255); };
    return QColor::fromRgba(qRgba(ch(qRed(light), qRed(dark)), ch(qGreen(light), qGreen(dark)),
                                  ch(qBlue(light), qBlue(dark)), ch(qAlpha(light), qAlpha(dark))));
}

QColor Theme::canvas() const { return mix(0xFFFAFAFA, 0xFF1E1E1E); }
QColor Theme::card() const { return mix(0xFFFFFFFF, 0xFF2D2D2D); }
QColor Theme::dialogBackground() const { return mix(0xFFFFFFFF, 0xFF2D2D2D); }
QColor Theme::divider() const { return mix(0x1F000000, 0x1FFFFFFF); }
QColor Theme::progressTrack() const { return mix(0xFFA5D6A7, 0xFF3B3B3B); }
QColor Theme::onSurface() const { return mix(0xFF000000, 0xFFE1E1E1); }
QColor Theme::grey() const { return mix(0xFF6E6E6E, fixed::grey); }
QColor Theme::brandText() const { return mix(fixed::brandInk, fixed::brandGreen); }
// The good grade: a deep green on a light page, a bright one of the same
// family on a dark one (6.7:1 on the dark page).
QColor Theme::qualityGood() const { return mix(0xFF1A7F45, 0xFF3DBA74); }
QColor Theme::toolTipFill() const { return mix(0xFF3B3B3B, 0xFF5C5C5C); }

QVariantList Theme::categoryPalette() const
{
    // Deep enough under a chip's white words (4.5:1 and more): purple, blue,
    // amber, green, red, teal, brown, indigo.
    static const QRgb kPalette[] = {0xFF8E24AA, 0xFF1565C0, 0xFFB45309, 0xFF2E7D5B,
                                    0xFFC62828, 0xFF00796B, 0xFF6D4C41, 0xFF3F51B5};
    QVariantList out;
    for (QRgb c : kPalette)
        out.append(QColor::fromRgba(c));
    return out;
}

QColor Theme::vistrelSection(const QString& title) const
{
    return QColor::fromRgba(current_.vistrelSection(title));
}

QColor Theme::statusColor(int statusId) const
{
    switch (statusId) {
    case 0: return primary();
    case 1: return orange();
    case 2: return amber();
    // Status 3 and unknown ids both end here.
    default: return themeError();
    }
}

namespace {
// WCAG's relative luminance of a colour.
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The order of the two colours does not matter; the ratio runs from 1 for equal luminance to
    // 21 for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

QColor Theme::wordsOn(const QColor& fill) const
{
    // A tie goes to white. The fill's alpha plays no part, as luminance reads only red, green and
    // blue.
    return contrast(onPrimary(), fill) >= contrast(darkText(), fill) ? onPrimary() : darkText();
}

QVariantList Theme::brandGradient() const
{
    QVariantList out;
    // Taken from the blended set, so during a fade the stops lie between the two themes.
    for (QRgb c : current_.brandGradient())
        out.append(QColor::fromRgba(c));
    return out;
}

} // namespace tvy::ui

#include "moc_theme.cpp"
