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
    // Brand-green words, links and tab labels on the page: the deep green on
    // a light page, the brand green itself on a dark one.
    Q_PROPERTY(QColor brandText READ brandText NOTIFY colorsChanged)
    // Colours that are the same in both themes. `primary` fills what carries
    // `onPrimary` words (buttons, own chat bubbles, counts, chosen chips).
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor themeError READ themeError CONSTANT)
    Q_PROPERTY(QColor brandGreen READ primary CONSTANT)
    Q_PROPERTY(QColor grey READ grey NOTIFY colorsChanged)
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
    Q_PROPERTY(QColor debugStrip READ debugStrip CONSTANT)
    Q_PROPERTY(QColor debugLabel READ debugLabel CONSTANT)
    Q_PROPERTY(QColor debugLine READ debugLine CONSTANT)
    Q_PROPERTY(QColor categoryBlock READ categoryBlock CONSTANT)
    Q_PROPERTY(QColor categorySaveLabel READ categorySaveLabel CONSTANT)
    Q_PROPERTY(QColor categorySaveDisabled READ categorySaveDisabled CONSTANT)
    Q_PROPERTY(QColor categoryDivider READ categoryDivider CONSTANT)
    // Ink on a message bar, and the alert bar's dark red.
    Q_PROPERTY(QColor snackBarText READ snackBarText CONSTANT)
    // A tooltip: an opaque dark box under white words in both themes, so
    // what lies behind it never shows through its words.
    Q_PROPERTY(QColor toolTipFill READ toolTipFill NOTIFY colorsChanged)
    Q_PROPERTY(QColor onToolTip READ onPrimary CONSTANT)
    Q_PROPERTY(QColor alertBarBackground READ alertBarBackground CONSTANT)
    // The press and hover veils laid over filled buttons, and their raised
    // look; the phone buttons' veils are lighter.
    Q_PROPERTY(QColor pressOverlay READ pressOverlay CONSTANT)
    Q_PROPERTY(QColor hoverOverlay READ hoverOverlay CONSTANT)
    Q_PROPERTY(QColor buttonShadow READ buttonShadow CONSTANT)
    Q_PROPERTY(QColor buttonDisabledFill READ buttonDisabledFill CONSTANT)
    Q_PROPERTY(QColor phoneButtonPress READ phoneButtonPress CONSTANT)
    Q_PROPERTY(QColor phoneButtonHover READ phoneButtonHover CONSTANT)
    Q_PROPERTY(QColor outlinedButtonPress READ outlinedButtonPress CONSTANT)
    Q_PROPERTY(QColor outlinedButtonHover READ outlinedButtonHover CONSTANT)
    // The round power-dialer button: a white disc with a dark glyph.
    Q_PROPERTY(QColor powerDialerFill READ powerDialerFill CONSTANT)
    Q_PROPERTY(QColor powerDialerIcon READ powerDialerIcon CONSTANT)
    Q_PROPERTY(QColor powerDialerPress READ powerDialerPress CONSTANT)
    // The sign-in screens: the logo asset's own ink, which the theme re-inks,
    // and the white button of the identity provider.
    Q_PROPERTY(QColor logoInkSource READ logoInkSource CONSTANT)
    Q_PROPERTY(QColor socialButtonFill READ socialButtonFill CONSTANT)
    Q_PROPERTY(QColor socialButtonLabel READ socialButtonLabel CONSTANT)
    // A pale brand green behind chosen rows and round badges.
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    // Chats: the time on one's own bubble, the disc of a failed file.
    Q_PROPERTY(QColor ownMessageTime READ ownMessageTime CONSTANT)
    Q_PROPERTY(QColor mediaErrorDisc READ mediaErrorDisc CONSTANT)
    // Buttons of a secondary action (a contact's SMS, the debug log), and the
    // contact's visitor-insight button.
    Q_PROPERTY(QColor secondaryAction READ secondaryAction CONSTANT)
    Q_PROPERTY(QColor vistrelButton READ vistrelButton CONSTANT)
    // The settings: the microphone level's track, a muted icon and a failure
    // line, and the grades of the connection test.
    Q_PROPERTY(QColor levelTrack READ levelTrack CONSTANT)
    Q_PROPERTY(QColor mutedIcon READ mutedIcon CONSTANT)
    Q_PROPERTY(QColor failureText READ failureText CONSTANT)
    Q_PROPERTY(QColor qualityGood READ qualityGood NOTIFY colorsChanged)
    Q_PROPERTY(QColor qualitySlow READ qualitySlow CONSTANT)
    Q_PROPERTY(QColor qualityUnstable READ qualityUnstable CONSTANT)
    Q_PROPERTY(QColor qualityAbsent READ qualityAbsent CONSTANT)
    // The theme previews draw each theme's page whatever the window shows.
    Q_PROPERTY(QColor previewLightPage READ previewLightPage CONSTANT)
    Q_PROPERTY(QColor previewLightStrong READ previewLightStrong CONSTANT)
    Q_PROPERTY(QColor previewLightSecondary READ previewLightSecondary CONSTANT)
    Q_PROPERTY(QColor previewLightBar READ previewLightBar CONSTANT)
    Q_PROPERTY(QColor previewDarkPage READ previewDarkPage CONSTANT)
    Q_PROPERTY(QColor previewDarkStrong READ previewDarkStrong CONSTANT)
    Q_PROPERTY(QColor previewDarkSecondary READ previewDarkSecondary CONSTANT)
    Q_PROPERTY(QColor previewDarkBar READ previewDarkBar CONSTANT)
    // On the call's colour: the category header, the category block's disabled
    // save, the divider of the header strip, and the network toast.
    Q_PROPERTY(QColor categoryHeader READ categoryHeader CONSTANT)
    Q_PROPERTY(QColor categorySaveDisabledLabel READ categorySaveDisabledLabel CONSTANT)
    Q_PROPERTY(QColor callStripDivider READ callStripDivider CONSTANT)
    Q_PROPERTY(QColor callToast READ callToast CONSTANT)
    Q_PROPERTY(QColor callToastShadow READ callToastShadow CONSTANT)
    Q_PROPERTY(QColor callToastClose READ callToastClose CONSTANT)
    // The call bars: a call on hold and its text, the auto-callback badge.
    Q_PROPERTY(QColor callOnHold READ callOnHold CONSTANT)
    Q_PROPERTY(QColor callOnHoldText READ callOnHoldText CONSTANT)
    Q_PROPERTY(QColor autocallbackBadge READ autocallbackBadge CONSTANT)
    Q_PROPERTY(QColor autocallbackBadgeText READ autocallbackBadgeText CONSTANT)
    // The banners on top of the workstation: no connection, no audio device,
    // and a new version by its severity; the shadow of a tip.
    Q_PROPERTY(QColor connectionLostBar READ connectionLostBar CONSTANT)
    Q_PROPERTY(QColor audioFailureBar READ audioFailureBar CONSTANT)
    Q_PROPERTY(QColor updateMinor READ updateMinor CONSTANT)
    Q_PROPERTY(QColor updateMajor READ updateMajor CONSTANT)
    Q_PROPERTY(QColor updateCritical READ updateCritical CONSTANT)
    Q_PROPERTY(QColor tipShadow READ tipShadow CONSTANT)
    // The colours call categories take in turn.
    Q_PROPERTY(QVariantList categoryPalette READ categoryPalette CONSTANT)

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
    QColor brandText() const;
    QColor toolTipFill() const;

    QColor primary() const { return QColor::fromRgba(fixed::brandDeep); }
    QColor onPrimary() const { return QColor::fromRgba(0xFFFFFFFF); }
    // The red of fills under white words (badges, the do-not-disturb
    // status); red words on the page take `error`, which follows the theme.
    QColor themeError() const { return QColor::fromRgba(0xFFC62828); }
    // Grey words and marks: deep enough to read on a light page (5:1), the
    // lighter grey on a dark one.
    QColor grey() const;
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
    // The panel of the call screen's audio figures: opaque, so that its
    // words read the same over every call colour and theme (the accent at
    // 6.6:1, the labels at 8:1).
    QColor debugPanel() const { return QColor::fromRgba(0xFF121212); }
    QColor debugAccent() const { return QColor::fromRgba(0xFFFF6B35); }
    // The strip that tells the program runs with debug aids: the accent's
    // family, deep enough for its white words.
    QColor debugStrip() const { return QColor::fromRgba(0xFFC2410C); }
    QColor debugLabel() const { return QColor::fromRgba(0xFFAAAAAA); }
    QColor debugLine() const { return QColor::fromRgba(0xFF3B3B3B); }
    QColor categoryBlock() const { return QColor::fromRgba(0x33FFFFFF); }
    QColor categorySaveLabel() const { return QColor::fromRgba(0xFF3C7C3E); }
    QColor categorySaveDisabled() const { return QColor::fromRgba(0x24000000); }
    QColor categoryDivider() const { return QColor::fromRgba(0x40FFFFFF); }
    // Ink on a message bar, and the alert bar's dark red.
    QColor snackBarText() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor alertBarBackground() const { return QColor::fromRgba(0xFF78261E); }
    // The press and hover veils laid over filled buttons, and their raised
    // look; the phone buttons' veils are lighter.
    QColor pressOverlay() const { return QColor::fromRgba(0x33000000); }
    QColor hoverOverlay() const { return QColor::fromRgba(0x14000000); }
    QColor buttonShadow() const { return QColor::fromRgba(0x26000000); }
    QColor buttonDisabledFill() const { return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f); }
    QColor phoneButtonPress() const { return QColor::fromRgba(0x29000000); }
    QColor phoneButtonHover() const { return QColor::fromRgba(0x12000000); }
    QColor outlinedButtonPress() const { return QColor::fromRgbF(0.35f, 0.72f, 0.36f, 0.16f); }
    QColor outlinedButtonHover() const { return QColor::fromRgbF(0.35f, 0.72f, 0.36f, 0.08f); }
    // The round power-dialer button: a white disc with a dark glyph.
    QColor powerDialerFill() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor powerDialerIcon() const { return QColor::fromRgba(0xD9000000); }
    QColor powerDialerPress() const { return QColor::fromRgbF(0.35f, 0.72f, 0.36f, 0.3f); }
    // The sign-in screens: the logo asset's own ink, which the theme re-inks,
    // and the white button of the identity provider.
    QColor logoInkSource() const { return QColor::fromRgba(0xFF636363); }
    QColor socialButtonFill() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor socialButtonLabel() const { return QColor::fromRgba(0xFF323232); }
    // A pale brand green behind chosen rows and round badges.
    QColor primaryContainer() const { return QColor::fromRgba(0xFFE6F5E6); }
    // Chats: the time on one's own bubble, the disc of a failed file.
    QColor ownMessageTime() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor mediaErrorDisc() const { return QColor::fromRgbF(0.f, 0.f, 0.f, 0.5f); }
    // Buttons of a secondary action (a contact's SMS, the debug log), and the
    // contact's visitor-insight button.
    QColor secondaryAction() const { return QColor::fromRgba(0xFF2F80ED); }
    QColor vistrelButton() const { return QColor::fromRgba(0xFF56CCF2); }
    // The settings: the microphone level's track, a muted icon and a failure
    // line, and the grades of the connection test.
    QColor levelTrack() const { return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.3f); }
    QColor mutedIcon() const { return QColor::fromRgba(0xFF808080); }
    QColor failureText() const { return QColor::fromRgba(0xFFFF0000); }
    QColor qualityGood() const;
    QColor qualitySlow() const { return QColor::fromRgba(0xFFF2994A); }
    QColor qualityUnstable() const { return QColor::fromRgba(0xFFEF6C00); }
    QColor qualityAbsent() const { return QColor::fromRgba(0xFFC62828); }
    // The theme previews draw each theme's page whatever the window shows.
    QColor previewLightPage() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor previewLightStrong() const { return QColor::fromRgba(0xFF1D221D); }
    QColor previewLightSecondary() const { return QColor::fromRgba(0xFF6B6F6B); }
    QColor previewLightBar() const { return QColor::fromRgba(0xFFE9ECEF); }
    QColor previewDarkPage() const { return QColor::fromRgba(0xFF1E1F22); }
    QColor previewDarkStrong() const { return QColor::fromRgba(0xFFE8EAED); }
    QColor previewDarkSecondary() const { return QColor::fromRgba(0xFF9AA0A6); }
    QColor previewDarkBar() const { return QColor::fromRgba(0xFF2C2E33); }
    // On the call's colour: the category header, the category block's disabled
    // save, the divider of the header strip, and the network toast.
    QColor categoryHeader() const { return QColor::fromRgba(0xD9FFFFFF); }
    QColor categorySaveDisabledLabel() const { return QColor::fromRgbF(1.f, 1.f, 1.f, 0.5f); }
    QColor callStripDivider() const { return QColor::fromRgbF(1.f, 1.f, 1.f, 0.3f); }
    QColor callToast() const { return QColor::fromRgbF(0x32 / 255.f, 0x32 / 255.f, 0x32 / 255.f, 0.4f); }
    QColor callToastShadow() const { return QColor::fromRgba(0x40000000); }
    QColor callToastClose() const { return QColor::fromRgbF(1.f, 1.f, 1.f, 0.7f); }
    // The call bars: a call on hold and its text, the auto-callback badge.
    QColor callOnHold() const { return QColor::fromRgba(0xFFF7DC88); }
    QColor callOnHoldText() const { return QColor::fromRgba(0xBF000000); }
    QColor autocallbackBadge() const { return QColor::fromRgba(0xFFF5C518); }
    QColor autocallbackBadgeText() const { return QColor::fromRgba(0xFF000000); }
    // The banners on top of the workstation: no connection, no audio device,
    // and a new version by its severity; the shadow of a tip.
    QColor connectionLostBar() const { return QColor::fromRgba(0xFFCC561E); }
    QColor audioFailureBar() const { return QColor::fromRgba(0xFFB3261E); }
    // Deep enough for the banner's white words (4.5:1 and more).
    QColor updateMinor() const { return QColor::fromRgba(0xFF2E7D32); }
    QColor updateMajor() const { return QColor::fromRgba(0xFFB45309); }
    QColor updateCritical() const { return QColor::fromRgba(0xFFC62828); }
    QColor tipShadow() const { return QColor::fromRgba(0x33000000); }
    QVariantList categoryPalette() const;

    Q_INVOKABLE QColor vistrelSection(const QString& title) const;
    // The agent's presence by its fixed status: 0 Online, do not disturb for
    // 1 an hour, 2 a day, 3 without end. A custom status shows the colour of
    // the fixed status of its period.
    Q_INVOKABLE QColor statusColor(int statusId) const;
    Q_INVOKABLE QVariantList brandGradient() const;
    // The words that read best on a fill: `onPrimary` (white) on a deep
    // one, `darkText` on a light one (a badge's, an avatar's initials).
    Q_INVOKABLE QColor wordsOn(const QColor& fill) const;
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
