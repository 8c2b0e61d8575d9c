#pragma once

#include "ui/painting/app_colors.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QVariantAnimation;
class QQmlEngine;
class QJSEngine;

namespace tvy::ui {

// The theme in force: the mode chosen by the user, whether it resolves to dark,
// and the colour set views read. A mode change moves the colours from one set to
// the other over 200 ms.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY modeChanged)
    Q_PROPERTY(int animationDuration READ animationDuration WRITE setAnimationDuration NOTIFY animationDurationChanged)
    Q_PROPERTY(qreal darkness READ darkness NOTIFY colorsChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY colorsChanged)
    Q_PROPERTY(QColor chatInputFill READ chatInputFill NOTIFY colorsChanged)
    Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor fieldBackground READ fieldBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor brandTint READ brandTint NOTIFY colorsChanged)
    Q_PROPERTY(QColor sectionVisits READ sectionVisits NOTIFY colorsChanged)
    Q_PROPERTY(QColor sectionTerm READ sectionTerm NOTIFY colorsChanged)
    Q_PROPERTY(QColor sectionReferrer READ sectionReferrer NOTIFY colorsChanged)
    Q_PROPERTY(QColor sectionCampaign READ sectionCampaign NOTIFY colorsChanged)
    Q_PROPERTY(QColor sectionSource READ sectionSource NOTIFY colorsChanged)
    Q_PROPERTY(QColor sectionOther READ sectionOther NOTIFY colorsChanged)
    Q_PROPERTY(QColor insightPanel READ insightPanel NOTIFY colorsChanged)
    Q_PROPERTY(QColor logo READ logo NOTIFY colorsChanged)
    Q_PROPERTY(QColor dialKey READ dialKey NOTIFY colorsChanged)
    Q_PROPERTY(QColor chipBackground READ chipBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor hover READ hover NOTIFY colorsChanged)
    Q_PROPERTY(QColor icon READ icon NOTIFY colorsChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor textHint READ textHint NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor panelShade READ panelShade NOTIFY colorsChanged)
    Q_PROPERTY(QColor callerCardShade READ callerCardShade NOTIFY colorsChanged)
    Q_PROPERTY(QColor border READ border NOTIFY colorsChanged)
    Q_PROPERTY(QColor textStrong READ textStrong NOTIFY colorsChanged)
    Q_PROPERTY(QColor topMenuIcon READ topMenuIcon NOTIFY colorsChanged)
    Q_PROPERTY(QColor cardShadow READ cardShadow NOTIFY colorsChanged)
    Q_PROPERTY(QColor navigationIcon READ navigationIcon NOTIFY colorsChanged)
    Q_PROPERTY(QColor phoneButtonCircle READ phoneButtonCircle NOTIFY colorsChanged)
    Q_PROPERTY(QColor hangUpIcon READ hangUpIcon NOTIFY colorsChanged)
    Q_PROPERTY(QColor tabLabel READ tabLabel NOTIFY colorsChanged)
    Q_PROPERTY(QColor callConnecting READ callConnecting NOTIFY colorsChanged)
    Q_PROPERTY(QColor callInProgress READ callInProgress NOTIFY colorsChanged)
    Q_PROPERTY(QColor callEnded READ callEnded NOTIFY colorsChanged)
    Q_PROPERTY(QColor avatarBackground READ avatarBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor contactAvatarBackground READ contactAvatarBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor callBarText READ callBarText NOTIFY colorsChanged)
    // Theme settings that follow the mode.
    Q_PROPERTY(QColor canvas READ canvas NOTIFY colorsChanged)
    Q_PROPERTY(QColor card READ card NOTIFY colorsChanged)
    Q_PROPERTY(QColor dialogBackground READ dialogBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY colorsChanged)
    Q_PROPERTY(QColor progressTrack READ progressTrack NOTIFY colorsChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor bodyText READ textPrimary NOTIFY colorsChanged)
    // Colours that are the same in both themes.
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor themeError READ themeError CONSTANT)
    Q_PROPERTY(QColor brandGreen READ primary CONSTANT)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
    Q_PROPERTY(QColor disabledGrey READ disabledGrey CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor red READ themeError CONSTANT)
    Q_PROPERTY(QColor lightGreen READ lightGreen CONSTANT)
    Q_PROPERTY(QColor darkText READ darkText CONSTANT)
    Q_PROPERTY(QColor hangUpRed READ hangUpRed CONSTANT)
    Q_PROPERTY(QColor snackBarBackground READ snackBarBackground CONSTANT)
    Q_PROPERTY(QColor textSelection READ textSelection CONSTANT)
    Q_PROPERTY(QColor inkSource READ inkSource CONSTANT)
    Q_PROPERTY(QColor dialKeyPress READ dialKeyPress CONSTANT)
    // Links in running text, and the bars that ask a chat's client for his data.
    Q_PROPERTY(QColor linkBlue READ linkBlue CONSTANT)
    Q_PROPERTY(QColor contactRequest READ contactRequest CONSTANT)
    // The upload limits notice of the media popup (a light box in both
    // themes, with its own dark text).
    Q_PROPERTY(QColor limitsNotice READ limitsNotice CONSTANT)
    Q_PROPERTY(QColor limitsNoticeText READ limitsNoticeText CONSTANT)
    // The call screen's colours, the same in both themes: text on the call
    // colour, the declined caller card, the power-dialer strip, the debug
    // panel's ink, and the category block's parts.
    Q_PROPERTY(QColor onCall READ onCall CONSTANT)
    Q_PROPERTY(QColor onCallMuted READ onCallMuted CONSTANT)
    Q_PROPERTY(QColor callDeclinedCard READ callDeclinedCard CONSTANT)
    Q_PROPERTY(QColor callCardShade READ callCardShade CONSTANT)
    Q_PROPERTY(QColor callHeaderStrip READ callHeaderStrip CONSTANT)
    Q_PROPERTY(QColor debugPanel READ debugPanel CONSTANT)
    Q_PROPERTY(QColor debugAccent READ debugAccent CONSTANT)
    Q_PROPERTY(QColor debugLabel READ debugLabel CONSTANT)
    Q_PROPERTY(QColor debugLine READ debugLine CONSTANT)
    Q_PROPERTY(QColor categoryBlock READ categoryBlock CONSTANT)
    Q_PROPERTY(QColor categorySaveLabel READ categorySaveLabel CONSTANT)
    Q_PROPERTY(QColor categorySaveDisabled READ categorySaveDisabled CONSTANT)
    Q_PROPERTY(QColor categoryDivider READ categoryDivider CONSTANT)

public:
    enum Mode { Light, Dark, System };
    Q_ENUM(Mode)

    // No default constructor: QML must take the one instance through create().
    explicit Theme(QObject* parent);
    ~Theme() override;

    static Theme* instance();
    static Theme* create(QQmlEngine*, QJSEngine*);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    bool isDark() const { return resolvesDark(mode_); }
    int animationDuration() const { return duration_; }
    void setAnimationDuration(int ms);
    qreal darkness() const { return darkness_; }
    const AppColors& colors() const { return current_; }

    // The set a theme carries, or the light set when it carries none.
    static const AppColors& colorsOrLight(const AppColors* themeSet) { return themeSet ? *themeSet : AppColors::light(); }

    QString fontFamily() const { return QStringLiteral("Roboto"); }
    QString iconFontFamily() const { return QStringLiteral("Material Icons"); }

    QColor background() const { return current_.color(ColorSlot::background); }
    QColor chatInputFill() const { return current_.color(ColorSlot::chatInputFill); }
    QColor controlBackground() const { return current_.color(ColorSlot::controlBackground); }
    QColor fieldBackground() const { return current_.color(ColorSlot::fieldBackground); }
    QColor brandTint() const { return current_.color(ColorSlot::brandTint); }
    QColor sectionVisits() const { return current_.color(ColorSlot::sectionVisits); }
    QColor sectionTerm() const { return current_.color(ColorSlot::sectionTerm); }
    QColor sectionReferrer() const { return current_.color(ColorSlot::sectionReferrer); }
    QColor sectionCampaign() const { return current_.color(ColorSlot::sectionCampaign); }
    QColor sectionSource() const { return current_.color(ColorSlot::sectionSource); }
    QColor sectionOther() const { return current_.color(ColorSlot::sectionOther); }
    QColor insightPanel() const { return current_.color(ColorSlot::insightPanel); }
    QColor logo() const { return current_.color(ColorSlot::logo); }
    QColor dialKey() const { return current_.color(ColorSlot::dialKey); }
    QColor chipBackground() const { return current_.color(ColorSlot::chipBackground); }
    QColor hover() const { return current_.color(ColorSlot::hover); }
    QColor icon() const { return current_.color(ColorSlot::icon); }
    QColor textPrimary() const { return current_.color(ColorSlot::textPrimary); }
    QColor textSecondary() const { return current_.color(ColorSlot::textSecondary); }
    QColor textHint() const { return current_.color(ColorSlot::textHint); }
    QColor error() const { return current_.color(ColorSlot::error); }
    QColor panelShade() const { return current_.color(ColorSlot::panelShade); }
    QColor callerCardShade() const { return current_.color(ColorSlot::callerCardShade); }
    QColor border() const { return current_.color(ColorSlot::border); }
    QColor textStrong() const { return current_.color(ColorSlot::textStrong); }
    QColor topMenuIcon() const { return current_.color(ColorSlot::topMenuIcon); }
    QColor cardShadow() const { return current_.color(ColorSlot::cardShadow); }
    QColor navigationIcon() const { return current_.color(ColorSlot::navigationIcon); }
    QColor phoneButtonCircle() const { return current_.color(ColorSlot::phoneButtonCircle); }
    QColor hangUpIcon() const { return current_.color(ColorSlot::hangUpIcon); }
    QColor tabLabel() const { return current_.color(ColorSlot::tabLabel); }
    QColor callConnecting() const { return current_.color(ColorSlot::callConnecting); }
    QColor callInProgress() const { return current_.color(ColorSlot::callInProgress); }
    QColor callEnded() const { return current_.color(ColorSlot::callEnded); }
    QColor avatarBackground() const { return current_.color(ColorSlot::avatarBackground); }
    QColor contactAvatarBackground() const { return current_.color(ColorSlot::contactAvatarBackground); }
    QColor callBarText() const { return current_.color(ColorSlot::callBarText); }

    QColor canvas() const;
    QColor card() const;
    QColor dialogBackground() const;
    QColor divider() const;
    QColor progressTrack() const;
    QColor onSurface() const;

    QColor primary() const { return QColor::fromRgba(fixed::brandGreen); }
    QColor onPrimary() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor themeError() const { return QColor::fromRgba(fixed::red); }
    QColor grey() const { return QColor::fromRgba(fixed::grey); }
    QColor disabledGrey() const { return QColor::fromRgba(fixed::disabledGrey); }
    QColor orange() const { return QColor::fromRgba(fixed::orange); }
    QColor amber() const { return QColor::fromRgba(fixed::amber); }
    QColor lightGreen() const { return QColor::fromRgba(fixed::lightGreen); }
    QColor darkText() const { return QColor::fromRgba(fixed::darkText); }
    QColor hangUpRed() const { return QColor::fromRgba(fixed::hangUpRed); }
    QColor snackBarBackground() const { return QColor::fromRgba(0xFF3B3B3B); }
    QColor textSelection() const { return QColor::fromRgba(0x80276AC4); }
    QColor inkSource() const { return QColor::fromRgba(fixed::inkSource); }
    // The press colour of the dial-pad keys, in both themes.
    QColor dialKeyPress() const { return QColor::fromRgba(fixed::dialKeyPress); }
    QColor linkBlue() const { return QColor::fromRgba(fixed::linkBlue); }
    QColor contactRequest() const { return QColor::fromRgba(fixed::contactRequest); }
    QColor limitsNotice() const { return QColor::fromRgba(0xFFFFF5D7); }
    QColor limitsNoticeText() const { return QColor::fromRgba(0xBF000000); }
    QColor onCall() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor onCallMuted() const { return QColor::fromRgba(0xCCF5F8FA); }
    QColor callDeclinedCard() const { return QColor::fromRgba(0xE6EB5757); }
    QColor callCardShade() const { return QColor::fromRgba(0x26000000); }
    QColor callHeaderStrip() const { return QColor::fromRgba(0x2E000000); }
    QColor debugPanel() const { return QColor::fromRgba(0xBF000000); }
    QColor debugAccent() const { return QColor::fromRgba(0xFFFF6B35); }
    QColor debugLabel() const { return QColor::fromRgba(0xFFAAAAAA); }
    QColor debugLine() const { return QColor::fromRgba(0xFF3B3B3B); }
    QColor categoryBlock() const { return QColor::fromRgba(0x33FFFFFF); }
    QColor categorySaveLabel() const { return QColor::fromRgba(0xFF3C7C3E); }
    QColor categorySaveDisabled() const { return QColor::fromRgba(0x24000000); }
    QColor categoryDivider() const { return QColor::fromRgba(0x40FFFFFF); }

    Q_INVOKABLE QColor vistrelSection(const QString& title) const;
    Q_INVOKABLE QVariantList brandGradient() const;
    // Switches to the other of light and dark.
    Q_INVOKABLE void toggle();

signals:
    void modeChanged();
    void colorsChanged();
    void animationDurationChanged();

private:
    static bool resolvesDark(Mode mode);
    void applyDarkness(qreal d);
    QColor mix(QRgb light, QRgb dark) const;

    Mode mode_ = Light;
    int duration_ = 200;
    qreal darkness_ = 0.0;
    AppColors current_ = AppColors::light();
    QVariantAnimation* animation_ = nullptr;
};

} // namespace tvy::ui
