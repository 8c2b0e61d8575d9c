// The sweep a person would do: every page, sheet, drop-down and dialog the
// program shows, signed out and signed in, during a call and after it, read
// off the screen in one start of the program, the language and the theme
// chosen live on the settings' picker as an agent chooses them:
// - in English, light: every check at the first window size and a wide one;
// - in English, dark: contrast and icons (what a theme changes), one size;
// - in Bulgarian, the longest of the languages, light: every check at both
//   sizes (longer words are what push items out of the window or over
//   another);
// - in the other languages: the words alone (no key of the translation files,
//   no English where the language has its own words, no English name of a
//   day or a month), one size, no pixels; the call screens' and the sign-in
//   page's words of those languages are read inside the one call and the
//   one sign-out of the English pass, the language switched live there.
// Nothing that shows may lie outside the window or under another item, every
// text must have enough contrast against the pixels behind it, and every
// icon must draw. The screens read by their pixels are kept as pictures,
// sweep/<language>/<theme>/<screen>-<size>.png in the build folder, to be
// looked through.
#include "whole_program.h"

#include "cases/call_peers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <map>

namespace tvy::test::program {
namespace {

// What the translation files say a text of the screen may not be.
struct Catalogue {
    // Sources that are keys (snake_case or ALL CAPS) whose English differs.
    QSet<QString> keys;
    // Per language: the English of the texts it words otherwise, and its own
    // words (a text that is both, "OK", is fine).
    QHash<QString, QSet<QString>> english;
    QHash<QString, QSet<QString>> own;
};

// source -> translation of one .ts file (the last where a source repeats
// over contexts; they agree).
std::map<QString, QString> readTs(const QString& lang)
{
    std::map<QString, QString> out;
    QFile file(QStringLiteral(TELVOY_SOURCE_DIR "/assets/translations/telvoy_%1.ts").arg(lang));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"source")
            source = xml.readElementText();
        else if (xml.name() == u"translation")
            out[source] = xml.readElementText();
    }
    return out;
}

const Catalogue& catalogue()
{
    static const Catalogue c = [] {
        Catalogue c;
        const auto en = readTs("en");
        const auto englishOf = [&](const QString& source) {
            const auto it = en.find(source);
            return it == en.end() || it->second.isEmpty() ? source : it->second;
        };
        static const QRegularExpression key("^([a-z][a-z0-9]*(_[a-z0-9]+)+|[A-Z][A-Z0-9]*([ _][A-Z0-9]+)*)$");
        for (const auto& [source, english] : en)
            if (key.match(source).hasMatch() && englishOf(source) != source)
                c.keys.insert(source);
        for (const QString lang : {"uk", "ru", "bg", "pl"})
            for (const auto& [source, translation] : readTs(lang)) {
                const QString words = translation.simplified();
                if (words.isEmpty())
                    continue;
                c.own[lang].insert(words);
                if (const QString english = englishOf(source).simplified(); english != words)
                    c.english[lang].insert(english);
            }
        return c;
    }();
    return c;
}

// The sizes every screen is seen at: the window's first and a wide one.
constexpr QSize kSizes[] = {{400, 710}, {1000, 760}};

// How much of each screen a pass reads.
enum class Reading {
    Words,   // the texts only, at the size the window has
    Colours, // and contrast and icons against the pixels, at that size
    Layout,  // and every item inside the window and clear of others, at both sizes
};

class Sweep : public WholeProgram {
protected:
    QString lang_, theme_;
    Reading reading_ = Reading::Layout;
    QStringList faults_;
    int screens_ = 0;
    // The languages whose words are also read on the call screen and the
    // sign-in pages of this pass.
    QStringList alsoIn_;

    std::optional<QString> window()
    {
        return desktop().windowNamed("Telvoy");
    }

    // The window at `size`, at the screen's corner, once the program laid
    // its page out for it.
    bool resizeTo(QSize size)
    {
        const auto id = window();
        if (!id)
            return false;
        desktop().xdotool({"windowmove", *id, "0", "0"});
        desktop().xdotool({"windowsize", *id, QString::number(size.width()), QString::number(size.height())});
        return spinUntil([&] {
            const auto shown = telvoy().screen();
            return !shown.empty() && shown.front().rect.size() == size;
        }, 10s);
    }

    // What the screen draws once it keeps still: nothing moves in it (a
    // page slid or faded in, a popup opened, a transition or an animation
    // ended) and a frame of that is on the screen, and two looks in a row
    // alike (a list loaded). Empty, with what still moves in `moving`, when
    // it does not keep still.
    std::vector<DrawnWindow> settledScreen(QString* moving)
    {
        const auto summary = [](const std::vector<DrawnWindow>& windows) {
            QStringList parts;
            for (const auto& w : windows)
                for (const auto& i : w.items)
                    parts << i.name + i.text + QString::number(i.rect.x()) + "," + QString::number(i.rect.y()) + "," +
                                 QString::number(i.rect.width()) + "," + QString::number(i.opacity) +
                                 i.color.name(QColor::HexArgb);
            return parts.join('|');
        };
        std::vector<DrawnWindow> last;
        const bool still = spinUntil([&] {
            *moving = telvoy().stillMoving();
            if (!moving->isEmpty())
                return false;
            std::vector<DrawnWindow> now = telvoy().screen();
            const bool alike = !now.empty() && !last.empty() && summary(now) == summary(last);
            last = std::move(now);
            return alike;
        }, 10s);
        if (!still && moving->isEmpty())
            *moving = "what it shows keeps changing";
        return still ? last : std::vector<DrawnWindow>{};
    }

    // What is wrong with one item of a window whose pixels are `pixels`.
    QStringList faultsOf(const DrawnItem& item, const QImage& pixels, QSize window)
    {
        QStringList found;
        if (item.behindPopup)
            return found;
        const bool layout = reading_ == Reading::Layout;
        const bool colours = reading_ != Reading::Words;
        const QRect bounds(QPoint(0, 0), window);
        if (layout && !bounds.adjusted(-1, -1, 1, 1).contains(item.reach))
            found << QString("lies outside the window (%1,%2 to %3,%4)")
                         .arg(item.reach.left()).arg(item.reach.top()).arg(item.reach.right()).arg(item.reach.bottom());
        if (layout && !item.coveredBy.isEmpty())
            found << "lies under " + item.coveredBy;
        if (!colours && item.kind != DrawnItem::Kind::Text)
            return found;
        switch (item.kind) {
        case DrawnItem::Kind::Image:
            if (!item.ready)
                found << "its picture did not load";
            break;
        case DrawnItem::Kind::Icon: {
            const double ink = item.text.isEmpty() ? 0 : inkShare(pixels.copy(item.rect));
            if (item.text.isEmpty())
                found << QString("the icon %1 has no glyph").arg(item.icon);
            else if (ink < 0.03)
                found << QString("the icon %1 draws nothing (%2 % ink)").arg(item.icon).arg(ink * 100, 0, 'f', 1);
            break;
        }
        case DrawnItem::Kind::Text: {
            const Catalogue& words = catalogue();
            // The call screen's audio figures are a developer's aid, in
            // English in every language.
            const bool aid = item.name.startsWith("statsRow_") || item.name.startsWith("soundQualityBadge");
            if (!aid && words.keys.contains(item.text))
                found << "is a translation key";
            else if (!aid && lang_ != "en" && words.english[lang_].contains(item.text) && !words.own[lang_].contains(item.text))
                found << "is English";
            // A date the system's locale wrote rather than the language's: a
            // day's name before a comma, or a month's between a day and a
            // year (what the program formats; a client's words may name a
            // day as they like).
            static const QRegularExpression englishDate(
                "(^|\\s)(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday),|\\d (January|February|March|"
                "April|May|June|July|August|September|October|November|December) \\d{4}");
            if (lang_ != "en" && englishDate.match(item.text).hasMatch())
                found << "names a day or a month in English";
            // Greyed-out controls are exempt, as WCAG has it.
            if (!colours || !item.enabled)
                break;
            const QColor behind = dominantColor(pixels.copy(item.rect));
            const double contrast =
                contrastRatio(blend(item.color, item.color.alphaF() * item.opacity, behind), behind);
            const bool large = item.pixelSize >= 24 || (item.bold && item.pixelSize >= 18.66);
            if (contrast < (large ? 3.0 : 4.5))
                found << QString("reads at %1:1 (%2 on %3)")
                             .arg(contrast, 0, 'f', 2)
                             .arg(item.color.name(QColor::HexArgb), behind.name());
            break;
        }
        }
        return found;
    }

    // The screen as it shows now, read as the pass reads (at both sizes
    // for its layout): its pictures kept, its faults noted.
    void look(const QString& screen)
    {
        ++screens_;
        QString moving;
        if (reading_ == Reading::Words) {
            const auto windows = settledScreen(&moving);
            const QString where = QString("%1/%2").arg(lang_, screen);
            if (windows.empty()) {
                faults_ << QString("%1: does not keep still (%2)").arg(where, moving);
                return;
            }
            for (const DrawnWindow& shown : windows)
                for (const DrawnItem& item : shown.items)
                    for (const QString& fault : faultsOf(item, QImage(), shown.rect.size()))
                        faults_ << QString("%1: %2 \"%3\" %4").arg(where, item.name, item.text, fault);
            return;
        }
        const auto current = telvoy().screen();
        ASSERT_FALSE(current.empty()) << "no window shows for " << screen.toStdString();
        // The size it shows at now first, then the other, where it stays
        // for the next screen.
        const bool wide = current.front().rect.width() > kSizes[0].width();
        std::vector<QSize> sizes{kSizes[wide ? 1 : 0]};
        if (reading_ == Reading::Layout)
            sizes.push_back(kSizes[wide ? 0 : 1]);
        for (const QSize size : sizes) {
            ASSERT_TRUE(resizeTo(size)) << "the window did not take " << size.width() << "x" << size.height();
            const auto windows = settledScreen(&moving);
            const QString where = QString("%1/%2/%3-%4x%5").arg(lang_, theme_, screen).arg(size.width()).arg(size.height());
            if (windows.empty()) {
                faults_ << QString("%1: does not keep still (%2)").arg(where, moving);
                continue;
            }
            const QString file = QStringLiteral(TELVOY_BINARY_DIR "/sweep/") + where + ".png";
            QDir().mkpath(QFileInfo(file).path());
            for (std::size_t w = 0; w < windows.size(); ++w) {
                const DrawnWindow& shown = windows[w];
                const QImage pixels = desktop().grab(shown.rect);
                ASSERT_FALSE(pixels.isNull()) << "the screen cannot be read";
                pixels.save(w == 0 ? file : QString(file).replace(".png", QString("-%1.png").arg(w)));
                for (const DrawnItem& item : shown.items)
                    for (const QString& fault : faultsOf(item, pixels, shown.rect.size()))
                        faults_ << QString("%1: %2 \"%3\" %4").arg(where, item.name, item.text, fault);
            }
        }
    }

    // The screen as it shows now, read as the pass reads, and its words in
    // each of `alsoIn_`, the language switched live on it.
    void lookInEveryLanguage(const QString& screen)
    {
        ASSERT_NO_FATAL_FAILURE(look(screen));
        const QString lang = lang_;
        const Reading reading = reading_;
        for (const QString& other : alsoIn_) {
            ASSERT_TRUE(telvoy().words(other)) << "the words of " << other.toStdString() << " were not laid";
            lang_ = other;
            reading_ = Reading::Words;
            ASSERT_NO_FATAL_FAILURE(look(screen));
        }
        lang_ = lang;
        reading_ = reading;
        if (!alsoIn_.isEmpty())
            ASSERT_TRUE(telvoy().words({}));
    }

    // The language and the theme chosen on "Application settings" from the
    // main page, as the agent chooses them (the language is kept with the
    // agent's settings on the platform, which a sign-in brings back), and
    // back on the main page.
    void chooseLanguageAndTheme(const QString& mode)
    {
        theme_ = mode;
        ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
        ASSERT_TRUE(clickItem("applicationSettingsEntry"));
        ASSERT_TRUE(telvoy().waitReady("applicationSettingsPage"));
        // The list is in the order English, Ukrainian, Bulgarian, Russian, Polish.
        const qsizetype row = QStringList{"en", "uk", "bg", "ru", "pl"}.indexOf(lang_);
        ASSERT_FALSE(openDropDown("languageBox").isEmpty()) << "the language list did not open";
        ASSERT_TRUE(clickItem(QString("languageBoxRow_%1").arg(row)));
        ASSERT_TRUE(waitForItemGone("languageBoxRow_0")) << "the language list stayed open";
        ASSERT_NO_FATAL_FAILURE(chooseThemeCard(mode.toStdString()));
        ASSERT_NO_FATAL_FAILURE(escapeFrom("applicationSettingsPage"));
        ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));
        // The bar that tells the settings were saved lies over the foot of
        // the page a while: what it hides is read once it has gone.
        if (reading_ != Reading::Words)
            ASSERT_TRUE(waitForItemGone("messageBarText")) << "a message bar stayed";
    }

    // Opens a page by a click on `entry`, waits for `page`, looks at it as
    // `screen` (and checks that a planted cover over its item `planted`
    // is found) and leaves it with Escape.
    void visit(const QString& entry, const QString& page, const QString& screen, const QString& planted = {})
    {
        ASSERT_TRUE(clickItem(entry, 20s)) << "no " << entry.toStdString();
        ASSERT_TRUE(telvoy().waitReady(page, 20s)) << page.toStdString() << " did not open";
        ASSERT_NO_FATAL_FAILURE(look(screen));
        if (!planted.isEmpty())
            ASSERT_NO_FATAL_FAILURE(plantedCoverIsFound(planted));
        ASSERT_NO_FATAL_FAILURE(escapeFrom(page));
    }

    // What a pass that reads the layout must still find: the item `name` of
    // the page shown, under a rectangle the probe plants over it, is
    // reported under it (a page over the one behind it in a stack, a message
    // bar, or a label's padding beside a check box, is not).
    void plantedCoverIsFound(const QString& name)
    {
        if (reading_ != Reading::Layout)
            return;
        ASSERT_TRUE(telvoy().plant(name)) << "nothing planted over " << name.toStdString();
        const auto windows = telvoy().screen();
        ASSERT_TRUE(telvoy().plant({}));
        bool found = false;
        for (const DrawnWindow& w : windows)
            for (const DrawnItem& item : w.items)
                found |= (item.name == name || item.name.startsWith(name + '/')) && item.coveredBy == "probePlant";
        EXPECT_TRUE(found) << name.toStdString() << " under the planted rectangle is not found under it";
    }

    // The settings menu and each of its pages.
    void settingsScreens()
    {
        ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
        ASSERT_NO_FATAL_FAILURE(look("settings"));
        const std::pair<const char*, const char*> pages[] = {
            {"applicationSettingsEntry", "applicationSettingsPage"},
            {"notificationsAndSoundsEntry", "notificationsAndSoundsPage"},
            {"mediaSettingsEntry", "mediaSettingsPage"},
            {"vistrelSettingsEntry", "vistrelSettingsPage"},
            {"callHistorySettingsEntry", "callHistorySettingsPage"},
            {"voipSettingsEntry", "voipSettingsPage"},
            {"autoAnswerEntry", "autoAnswerSettingsPage"},
            {"powerDialerSettingsEntry", "powerDialerSettingsPage"},
            {"hotkeysSettingsEntry", "hotkeysSettingsPage"},
            {"permissionCenterEntry", "permissionCenterPage"},
            {"networkQualityEntry", "networkQualityPage"},
            {"aboutEntry", "aboutPage"},
            {"debugEntry", "debugPage"},
        };
        for (const auto& [entry, page] : pages) {
            // The entries in their order down the menu, which keeps its place.
            ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), entry, "settingsMenu", false)) << entry << " is out of sight";
            if (QString(page) != "applicationSettingsPage") {
                // A check box whose label wraps under it is no item over it;
                // a real cover over it is.
                const QString planted = QString(page) == "voipSettingsPage" ? "declineInboundBox" : "";
                ASSERT_NO_FATAL_FAILURE(visit(entry, page, QString(page).remove("Page"), planted));
                continue;
            }
            // The language list open over its page.
            ASSERT_TRUE(clickItem(entry));
            ASSERT_TRUE(telvoy().waitReady(page));
            ASSERT_NO_FATAL_FAILURE(look("applicationSettings"));
            ASSERT_FALSE(openDropDown("languageBox").isEmpty()) << "the language list did not open";
            ASSERT_NO_FATAL_FAILURE(look("applicationSettings-languages"));
            ASSERT_NO_FATAL_FAILURE(closeDropDown("languageBox"));
            ASSERT_NO_FATAL_FAILURE(escapeFrom(page));
        }
        ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));
    }

    // Every tab of the main page, the drawer, and the pages the tabs open.
    void mainScreens()
    {
        const std::pair<const char*, const char*> tabs[] = {
            {"tabDialer", "dialer"},         {"tabHistory", "history"},   {"tabMessengers", "dialogs"},
            {"tabClientsOnSite", "visitors"}, {"tabContacts", "contacts"},
        };
        for (const auto& [tab, screen] : tabs) {
            ASSERT_TRUE(clickItem(tab));
            ASSERT_NO_FATAL_FAILURE(look(screen));
        }
        ASSERT_NO_FATAL_FAILURE(openDrawer());
        ASSERT_NO_FATAL_FAILURE(look("drawer"));
        ASSERT_TRUE(desktop().keys({"Escape"}));
        ASSERT_TRUE(waitForItemGone("logoutEntry"));

        // A client's page from the contact book.
        ASSERT_NO_FATAL_FAILURE(openClientPage("Demchenko"));
        ASSERT_NO_FATAL_FAILURE(look("client"));
        ASSERT_TRUE(clickItem("pageBackButton"));

        // A call's card from the history.
        ASSERT_TRUE(clickItem("tabHistory"));
        ASSERT_TRUE(telvoy().waitReady("callRow_index-0/tileHeader", 20s));
        if (!telvoy().locate("tileDetailsButton"))
            ASSERT_TRUE(clickItem("callRow_index-0/tileHeader", 20s));
        ASSERT_NO_FATAL_FAILURE(look("history-row"));
        ASSERT_TRUE(clickItem("tileDetailsButton"));
        ASSERT_TRUE(waitForItemShown("cardName", 20s)) << "the card did not open";
        ASSERT_NO_FATAL_FAILURE(look("call-card"));
        ASSERT_TRUE(clickItem("cardCategoriesTab"));
        ASSERT_TRUE(waitForItemShown("saveCategoriesButton"));
        ASSERT_NO_FATAL_FAILURE(look("call-card-categories"));
        ASSERT_TRUE(clickItem("pageBackButton"));

        // A messenger chat and the SMS chat from the dialog list.
        ASSERT_TRUE(clickItem("tabMessengers"));
        ASSERT_TRUE(clickItem("channelTrigger"));
        ASSERT_TRUE(telvoy().waitReady("channelAll"));
        ASSERT_NO_FATAL_FAILURE(look("dialogs-channels"));
        ASSERT_TRUE(clickItem("channelAll"));
        ASSERT_TRUE(waitForItemGone("channelSms"));
        ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "dialogTile_d-101", "dialogListView", false));
        ASSERT_TRUE(clickItem("dialogTile_d-101"));
        ASSERT_TRUE(waitForItemShown("composerField", 20s)) << "the chat did not open";
        ASSERT_NO_FATAL_FAILURE(look("chat"));
        ASSERT_TRUE(clickItem("chatBackButton"));
        ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "dialogTile_d-106", "dialogListView", false));
        ASSERT_TRUE(clickItem("dialogTile_d-106"));
        ASSERT_TRUE(waitForItemShown("SMSMessengerDialogChatView", 20s)) << "the SMS chat did not open";
        ASSERT_TRUE(waitForItemShown("composerField", 20s));
        ASSERT_NO_FATAL_FAILURE(look("sms-chat"));
        ASSERT_NO_FATAL_FAILURE(plantedCoverIsFound("smsBackButton"));
        ASSERT_TRUE(clickItem("smsBackButton"));
        ASSERT_TRUE(clickItem("tabDialer"));
    }

    // A call of the JsSIP page: ringing, in conversation, and the main page
    // after it.
    void callScreens(JsSipPage& page)
    {
        // The notification's words are in the language in use: the call
        // screen, which a ringing call brings up, tells that it rings.
        page.send("call 1001");
        ASSERT_TRUE(waitForItemShown("pickUpButton", 20s)) << "the call did not ring on the call screen";
        ASSERT_NO_FATAL_FAILURE(lookInEveryLanguage("call-ringing"));
        ASSERT_TRUE(answers(page)) << "the call was not answered";
        ASSERT_TRUE(waitForItemShown("hangUpCallButton", 20s));
        ASSERT_NO_FATAL_FAILURE(lookInEveryLanguage("call"));
        ASSERT_TRUE(callerHangsUp(page)) << "the call did not end";
        ASSERT_TRUE(telvoy().waitReady("corePage", 20s));
        ASSERT_NO_FATAL_FAILURE(lookInEveryLanguage("after-call"));
    }

    // The sign-in page, a refusal under its field, and the choice of a SIP
    // name; signed in again at the end.
    void signedOutScreens()
    {
        ASSERT_NO_FATAL_FAILURE(logOut());
        ASSERT_NO_FATAL_FAILURE(lookInEveryLanguage("sign-in"));
        // The refusal under the field and the bar of a sign-in in progress
        // are worded when they come: a language laid over them later would
        // not reword them, so they are read in the pass's language only.
        ASSERT_TRUE(clickItem("usernameField"));
        ASSERT_NO_FATAL_FAILURE(typeInto("usernameField", "demo.agent"));
        ASSERT_TRUE(clickItem("passwordField"));
        ASSERT_NO_FATAL_FAILURE(typeInto("passwordField", "Demo-ag"));
        ASSERT_TRUE(waitForItemShown("passwordFieldError"));
        ASSERT_NO_FATAL_FAILURE(look("sign-in-refused"));
        ASSERT_NO_FATAL_FAILURE(typeInto("passwordField", "ent-2024"));
        ASSERT_TRUE(desktop().keys({"Return"}));
        ASSERT_TRUE(telvoy().waitReady("sip_1001", 30s)) << "no accounts";
        ASSERT_NO_FATAL_FAILURE(look("sip-names"));
        ASSERT_NO_FATAL_FAILURE(chooseFirstSipName());
    }

    // One pass over every screen in `lang` and the theme `mode`, both
    // chosen on the picker first.
    // Without `page`, the call and the sign-out are left out (another pass
    // reads their words in this language).
    void pass(const QString& lang, const QString& mode, Reading reading, JsSipPage* page,
              const QStringList& alsoIn = {})
    {
        lang_ = lang;
        alsoIn_ = alsoIn;
        reading_ = reading;
        const int before = screens_;
        const qsizetype found = faults_.size();
        QElapsedTimer took;
        took.start();
        focusWindow();
        ASSERT_NO_FATAL_FAILURE(chooseLanguageAndTheme(mode));
        ASSERT_NO_FATAL_FAILURE(mainScreens());
        ASSERT_NO_FATAL_FAILURE(settingsScreens());
        if (page) {
            ASSERT_NO_FATAL_FAILURE(callScreens(*page));
            ASSERT_NO_FATAL_FAILURE(signedOutScreens());
        }
        std::fprintf(stderr, "--- sweep %s %s: %d screens in %lld s, %lld faults\n%s\n", qPrintable(lang),
                     qPrintable(mode), screens_ - before, took.elapsed() / 1000, faults_.size() - found,
                     qPrintable(faults_.mid(found).join('\n')));
    }
};

TEST_F(Sweep, EveryScreenInEveryLanguageAndTheme)
{
    // A first start shows the sign-in page, and its settings are the
    // defaults, under which a call rings on the call screen; after other
    // cases of the suite, those settings are put back with a new start.
    ASSERT_TRUE(spinUntil([&] {
        return telvoy().locate("usernameField") || telvoy().locate("corePage") || telvoy().locate("callView");
    }, 60s)) << "the program shows neither the sign-in page nor the main page";
    if (telvoy().locate("usernameField"))
        ASSERT_NO_FATAL_FAILURE(signInByKeyboard());
    else
        ASSERT_NO_FATAL_FAILURE(restartWith(ringsOnTheCallScreen));
    JsSipPage page("1002", kPageTone);
    ASSERT_TRUE(page.waitFor("registered", 30s)) << "the JsSIP page did not register";
    const QStringList wordsOnly{"uk", "ru", "pl"};
    ASSERT_NO_FATAL_FAILURE(pass("en", "light", Reading::Layout, &page, wordsOnly));
    ASSERT_NO_FATAL_FAILURE(pass("en", "dark", Reading::Colours, &page));
    ASSERT_NO_FATAL_FAILURE(pass("bg", "light", Reading::Layout, &page));
    for (const QString& lang : wordsOnly)
        ASSERT_NO_FATAL_FAILURE(pass(lang, "light", Reading::Words, nullptr));
    std::fprintf(stderr, "--- sweep: %d screens, pictures in %s/sweep\n", screens_, TELVOY_BINARY_DIR);
    EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " faults:\n" << faults_.join('\n').toStdString();
}

} // namespace
} // namespace tvy::test::program
