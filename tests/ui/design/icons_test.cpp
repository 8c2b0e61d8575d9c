/*
 * Checks the helpers that turn outside text into something shown or opened: icon paths, font
 * glyphs, recoloured SVG images, initials, dial targets and links. Most tests run a table of
 * inputs through one function, with unknown input expected to land on a fallback. Two tests go
 * further and hold the name lists against the real assets and the icon font, so a mapping can't
 * name something that isn't there. The link test swaps a global handler and must put it back.
 */
#include "ui/helpers/link_opener.h"
#include "ui/helpers/ui_text.h"
#include "ui/painting/app_icons.h"
#include "ui/painting/svg_image_provider.h"
#include "ui/setup/ui_setup.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRawFont>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tvy::ui;

namespace {
const char* kImg = "assets/images/";
// Lets the tables give paths relative to the image folder, while the comparison is still on the
// full path.
QString img(const char* rest) { return QString::fromLatin1(kImg) + QString::fromLatin1(rest); }

struct MapCase {
    const char* in;
    const char* out;
};
} // namespace

TEST(AppIcons, Flags)
{
    // Case is ignored, but the code must be a known flag as a whole: "deu" doesn't match by its
    // first two letters. The last row is two characters long with one outside a to z, so a length
    // check alone would not be enough.
    const MapCase cases[] = {
        {"de", "flags/de.svg"}, {"DE", "flags/de.svg"}, {"Ua", "flags/ua.svg"}, {"", "na.svg"},
        {"n/a", "na.svg"},
        // Outside values never reach a file name unless they are a known flag.
        {"N/A", "na.svg"}, {"zz", "na.svg"}, {"../x", "na.svg"}, {"d", "na.svg"}, {"deu", "na.svg"},
        {"d%", "na.svg"}, {"\xc3\xa9s", "na.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(AppIconPaths::flag(QString::fromUtf8(c.in)), img(c.out));
    }
}

TEST(AppIcons, FlagByPhone)
{
    // Both +7 rows share a country code, so the digits after it decide: 495 gives the Russian flag
    // and 701 the Kazakh one. A lookup by country code alone would fail here.
    const MapCase cases[] = {
        {"+49 30 1234567", "flags/de.svg"}, {"+380 44 123 4567", "flags/ua.svg"},
        {"+7 495 123 45 67", "flags/ru.svg"}, {"+7 701 123 45 67", "flags/kz.svg"},
        {"+1 212 555 0100", "flags/us.svg"}, {"+999 1", "na.svg"}, {"", "na.svg"}, {"abc", "na.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(AppIconPaths::flagByPhone(QString::fromUtf8(c.in)), img(c.out));
    }
}

TEST(AppIcons, DevicesSystemsBrowsers)
{
    // Devices match by the whole name, ignoring case, so "desktop pc" falls back.
    const MapCase devices[] = {{"Desktop", "desktop.svg"}, {"MOBILE", "mobile.svg"}, {"tablet", "tablet.svg"},
                               {"desktop pc", "na.svg"}, {"", "na.svg"}, {"tv", "na.svg"}};
    for (const auto& c : devices)
        EXPECT_EQ(AppIconPaths::device(QString::fromUtf8(c.in)), img(c.out)) << c.in;

    // Unlike devices, systems may carry a version after the name. The name has to come first,
    // though: "Linux" matches and "Ubuntu Linux" doesn't. Two different beginnings, "Mac OS" and
    // "OS X", share one icon.
    const MapCase systems[] = {{"Windows 10", "windows.svg"}, {"Mac OS", "mac.svg"}, {"OS X 10.15", "mac.svg"},
                               {"Android 14", "android.svg"}, {"iOS 17", "ios.svg"}, {"Linux", "linux.svg"},
                               {"Chrome OS", "na.svg"}, {"Ubuntu Linux", "na.svg"}, {"", "na.svg"}};
    for (const auto& c : systems)
        EXPECT_EQ(AppIconPaths::os(QString::fromUtf8(c.in)), img(c.out)) << c.in;

    // Browsers follow the same rule as systems, so "Edge" is found but "Microsoft Edge" is not.
    // Firefox is expected to share the Chrome icon.
    const MapCase browsers[] = {{"Chrome 120", "chrome.svg"}, {"Firefox", "chrome.svg"}, {"Opera", "opera.svg"},
                                {"Safari", "safari.svg"},     {"Edge", "edge.svg"},      {"IE 11", "ie.svg"},
                                {"Microsoft Edge", "na.svg"}, {"Yandex", "na.svg"},      {"", "na.svg"}};
    for (const auto& c : browsers)
        EXPECT_EQ(AppIconPaths::browser(QString::fromUtf8(c.in)), img(c.out)) << c.in;
}

TEST(AppIcons, CallStatusesAndChannels)
{
    // Input is brought to the form of the file names before the lookup: lower case, with a run of
    // spaces and hyphens turned into one underscore. So "client - no  answer" and
    // "client-no-answer" both end as client_no_answer. What is still unknown then gets the
    // wrong_extension icon, not na.svg.
    const MapCase statuses[] = {
        {"No answer", "no_answer"},
        {"client-no-answer", "client_no_answer"},
        {"client - no  answer", "client_no_answer"},
        {"IN_PROGRESS", "in_progress"},
        {"failed forbidden-destination", "failed_forbidden_destination"},
        {"voicemail", "voicemail"},
        {"", "wrong_extension"},
        {"hangup", "wrong_extension"},
        {"../busy", "wrong_extension"},
    };
    for (const auto& c : statuses)
        EXPECT_EQ(AppIconPaths::callStatus(QString::fromUtf8(c.in)),
                  img("call_statuses_and_types/") + QString::fromLatin1(c.out) + QStringLiteral(".svg"))
            << c.in;

    // The file name isn't a valid input here: "facebook_messenger" with its underscore gets the
    // general chat icon, while "FacebookMessenger" is found.
    const MapCase channels[] = {{"FacebookMessenger", "facebook_messenger"}, {"Viber", "viber"},
                                {"telegram", "telegram"}, {"WhatsApp", "whatsapp"}, {"SMS", "sms"},
                                {"facebook_messenger", "chat"}, {"instagram", "chat"}, {"", "chat"}};
    for (const auto& c : channels)
        EXPECT_EQ(AppIconPaths::messenger(QString::fromUtf8(c.in)),
                  img("chat/") + QString::fromLatin1(c.out) + QStringLiteral(".svg"))
            << c.in;

    EXPECT_EQ(AppIconPaths::popupMenuIcon(QStringLiteral("copy")), img("popup_menu_icons/copy.svg"));
    EXPECT_EQ(AppIconPaths::popupMenuIcon(QStringLiteral("../x")), img("na.svg"));
    EXPECT_EQ(AppIconPaths::dummyUser(), img("user/user_2.svg"));
}

TEST(AppIcons, EveryPathTheMappingsCanGiveIsShipped)
{
    // With the variable unset the path is empty, which QDir takes as the current directory, so the
    // check then passes just when run from the source root.
    const QDir root(qEnvironmentVariable("TELVOY_SOURCE_DIR"));
    QStringList paths = {AppIconPaths::fallback(), AppIconPaths::dummyUser()};
    for (const QString& f : AppIconPaths::knownFlags())
        paths << AppIconPaths::flag(f);
    for (const char* n : {"desktop", "mobile", "tablet"})
        paths << AppIconPaths::device(QString::fromLatin1(n));
    for (const char* n : {"windows", "mac", "android", "ios", "linux"})
        paths << AppIconPaths::os(QString::fromLatin1(n));
    for (const char* n : {"chrome", "opera", "safari", "edge", "ie"})
        paths << AppIconPaths::browser(QString::fromLatin1(n));
    for (const QString& s : AppIconPaths::callStatusNames())
        paths << AppIconPaths::callStatus(s);
    // The empty status, like the "x" among the channels below, is there to bring in the fallback
    // icon of its mapping.
    paths << AppIconPaths::callStatus({});
    for (const char* n : {"facebookmessenger", "viber", "telegram", "whatsapp", "sms", "x"})
        paths << AppIconPaths::messenger(QString::fromLatin1(n));
    for (const QString& n : AppIconPaths::popupMenuIconNames())
        paths << AppIconPaths::popupMenuIcon(n);
    // These are added by path because none of the lookups above yields them; an image used
    // directly has to be listed by hand.
    for (const char* p : {"mascot/mascot_qa.svg", "mascot/Mascot9.svg", "mascot/mascot_doesnt_know.svg",
                          "rocket.svg", "smsIcon.svg", "settings/settings_gears.svg"})
        paths << img(p);
    for (const QString& p : paths)
        EXPECT_TRUE(QFileInfo::exists(root.filePath(p))) << p.toStdString();
    // And every icon renders through the provider from the resources.
    SvgImageProvider provider;
    // The first loop looks at the source tree, this one at what is built into the program, so a
    // file left out of the resources fails here. The width of 0 leaves that side open and fixes
    // the height at 24.
    for (const QString& p : paths) {
        QSize size;
        const QImage image = provider.requestImage(p + QStringLiteral("?tint=ff00ff00"), &size, QSize(0, 24));
        EXPECT_FALSE(image.isNull()) << p.toStdString();
        EXPECT_EQ(size.height(), 24) << p.toStdString();
    }
}

TEST(AppIcons, GlyphsOfTheMaterialFont)
{
    EXPECT_EQ(AppIconPaths::glyph(QStringLiteral("call")), QString(QChar(0xe0b0)));
    EXPECT_EQ(AppIconPaths::glyph(QStringLiteral("call_end")), QString(QChar(0xe0b1)));
    EXPECT_EQ(AppIconPaths::glyph(QStringLiteral("dialpad")), QString(QChar(0xe0bc)));
    EXPECT_EQ(AppIconPaths::glyph(QStringLiteral("no_such_icon")), QString());
}

// Every name the views may give draws a glyph of the icon font the program
// loads: a code point the font lacks draws nothing, on every desktop. The
// settings menu's keyboard and network-check icons among them.
TEST(AppIcons, EveryGlyphIsInTheIconFont)
{
    const QRawFont font(iconFontFile(), 24);
    ASSERT_TRUE(font.isValid()) << iconFontFile().toStdString();
    const QStringList names = AppIconPaths::glyphNames();
    // The loop below checks just what the list holds, so a name dropped from the list would go
    // unnoticed without this.
    for (const char* wanted : {"keyboard", "network_check", "lock_outline", "bug_report", "visibility", "delete"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(wanted))) << wanted;
    for (const QString& name : names) {
        const QString glyph = AppIconPaths::glyph(name);
        // An assert, not an expect: at(0) on an empty string is out of range. It also keeps each
        // glyph within a single UTF-16 unit.
        ASSERT_EQ(glyph.size(), 1) << name.toStdString();
        EXPECT_TRUE(font.supportsCharacter(glyph.at(0))) << name.toStdString();
    }
}

TEST(SvgImageProvider, ReinksOnlyTheSourceColourAndServesOnlyAssets)
{
    const QByteArray svg = R"(<svg><path fill="#323232"/><path stroke="#323232"/><path fill="#000000"/></svg>)";
    const QByteArray out = SvgImageProvider::reink(svg, 0xFF323232, 0xFFE1E1E1);
    EXPECT_EQ(out, QByteArray(R"(<svg><path fill="#e1e1e1"/><path stroke="#e1e1e1"/><path fill="#000000"/></svg>)"));
    // A six-digit hex colour has no room for alpha, so it goes into a separate opacity attribute:
    // 0x80 is 128, and 128 / 255 rounds to 0.502.
    const QByteArray translucent = SvgImageProvider::reink(svg, 0xFF323232, 0x80FFFFFF);
    EXPECT_TRUE(translucent.contains(R"(fill="#ffffff" fill-opacity="0.502")"));

    SvgImageProvider provider;
    QSize size;
    EXPECT_TRUE(provider.requestImage(QStringLiteral("assets/images/../../etc/passwd.svg"), &size, {}).isNull());
    EXPECT_TRUE(provider.requestImage(QStringLiteral("/etc/hosts"), &size, {}).isNull());
    // The counterpart to the two refusals: a null image above can't come from a provider that
    // fails on everything.
    EXPECT_FALSE(provider.requestImage(QStringLiteral("assets/images/na.svg"), &size, QSize(20, 20)).isNull());
}

TEST(Initials, Table)
{
    // Two or more words give the first letters of the first two, so the third name is dropped. A
    // single word gives its first two letters in upper case, but a single letter stays as typed:
    // "a", not "A".
    const MapCase cases[] = {
        {"john ronald smith", "JR"}, {"abc", "AB"}, {"", ""}, {"a", "a"}, {"  anna  ", "AN"},
        {"Mary Jane", "MJ"},        {"x y", "XY"}, {"  ", ""}, {"олег петров", "ОП"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text::initials(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(DialTarget, SipNamesAsTheyAreNumbersCleaned)
{
    // Text with letters passes untouched, dots included. A number loses its spaces, brackets and
    // hyphens but keeps a leading plus, and "*123*456" is reduced to 123.
    const MapCase cases[] = {
        {"john.doe", "john.doe"}, {"+1 (212) 555-01-00", "+12125550100"}, {"8 (800) 100", "8800100"},
        {"*123*456", "123"},      {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::dialTarget(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The limit counts the kept characters and not the dots, so a limit of 3 gives a string 6
    // long. Text exactly at the limit is left whole.
    EXPECT_EQ(text::ellipsis(3, QStringLiteral("abcdef")), QStringLiteral("abc..."));
    EXPECT_EQ(text::ellipsis(6, QStringLiteral("abcdef")), QStringLiteral("abcdef"));
}

TEST(LinkOpener, OpensOnlyAllowedSchemes)
{
    QStringList opened;
    // The handler stands in for the desktop, so no program is started. It is global and holds a
    // reference to the local list, so it must be replaced before this test returns.
    LinkOpener::setHandler([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.com/support", true}, {"http://example.com", true}, {"mailto:help@example.com", true},
        {"tel:+12125550100", true},            {"callto:+1212", true},       {"kvtel:+1212", true},
        {"kvmsg://dialog/1", true},            {"kvspy:x", true},            {"kvdialog:1", true},
        {"kelvora-oauth://cb", true},          {"HTTPS://EXAMPLE.COM", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},        {"smb://host/share", false},  {"", false},
        {"relative/path", false},              {"https://", false},          {"data:text/html,x", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(LinkOpener::launch(QString::fromLatin1(c.url)), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.url;
    }
    // A handler that cannot open reports it.
    LinkOpener::setHandler([](const QUrl&) { return false; });
    EXPECT_FALSE(LinkOpener::launch(QStringLiteral("https://example.com")));
    LinkOpener::setHandler(nullptr);
}
