/*
 * Maps names found in data and in the interface, such as country codes, phone numbers, systems,
 * call statuses and menu entries, to paths of SVG pictures, and icon names to characters of an
 * icon font. Input is matched against fixed names, and whatever does not match gets a substitute
 * picture or, for a glyph, an empty string, so unknown text does not become part of a path.
 * flagByPhone chains countryOfPhone and flag. svgSource is the last step: it turns a finished path
 * into an image provider URL that carries the colours.
 */
#include "ui/painting/app_icons.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace tvy::ui {

namespace {

const QString kImages = QStringLiteral("assets/images/");

// Calling codes and the country whose flag they show. Shared codes show the
// largest country using them (+1 the US, +7 Russia, +77 Kazakhstan).
const std::vector<std::pair<const char*, const char*>>& callingCodes()
{
    // The rows may stand in any order, because countryOfPhone compares the lengths of the codes. A
    // country may repeat, as kz does, and must be two lower-case letters, since flag() uses it as
    // the file name.
    static const std::vector<std::pair<const char*, const char*>> codes = {
        {"1", "us"},   {"7", "ru"},   {"77", "kz"},  {"76", "kz"},  {"20", "eg"},  {"27", "za"},
        {"30", "gr"},  {"31", "nl"},  {"32", "be"},  {"33", "fr"},  {"34", "es"},  {"36", "hu"},
        {"39", "it"},  {"40", "ro"},  {"41", "ch"},  {"43", "at"},  {"44", "gb"},  {"45", "dk"},
        {"46", "se"},  {"47", "no"},  {"48", "pl"},  {"49", "de"},  {"51", "pe"},  {"52", "mx"},
        {"54", "ar"},  {"55", "br"},  {"56", "cl"},  {"57", "co"},  {"60", "my"},  {"61", "au"},
        {"62", "id"},  {"63", "ph"},  {"64", "nz"},  {"65", "sg"},  {"66", "th"},  {"81", "jp"},
        {"82", "kr"},  {"84", "vn"},  {"86", "cn"},  {"90", "tr"},  {"91", "in"},  {"92", "pk"},
        {"234", "ng"}, {"351", "pt"}, {"353", "ie"}, {"358", "fi"}, {"359", "bg"}, {"370", "lt"},
        {"371", "lv"}, {"372", "ee"}, {"373", "md"}, {"374", "am"}, {"375", "by"}, {"380", "ua"},
        {"381", "rs"}, {"385", "hr"}, {"420", "cz"}, {"421", "sk"}, {"966", "sa"}, {"971", "ae"},
        {"972", "il"}, {"992", "tj"}, {"993", "tm"}, {"994", "az"}, {"995", "ge"}, {"996", "kg"},
        {"998", "uz"}, {"95", "mm"},  {"98", "ir"},  {"212", "ma"},
    };
    return codes;
}

QString pathOf(const QString& folder, const QString& name)
{
    // Nothing is put between folder and name, so a folder must be empty or end with a slash:
    // "flags/" and "us" give assets/images/flags/us.svg.
    return kImages + folder + name + QStringLiteral(".svg");
}

} // namespace

// The list is derived from the calling codes, so a flag is reachable only when its country has a
// row there. A new country needs a row and a picture, and no change here.
const QStringList& AppIconPaths::knownFlags()
{
    static const QStringList flags = [] {
        QStringList out;
        for (const auto& [code, country] : callingCodes()) {
            const QString c = QString::fromLatin1(country);
            // Codes 77 and 76 both name kz, which must be listed once.
            if (!out.contains(c))
                out.append(c);
        }
        out.sort();
        return out;
    }();
    return flags;
}

QString AppIconPaths::flag(const QString& code)
{
    if (code.isEmpty() || code == QLatin1String("n/a"))
        return fallback();
    // Only a known two-letter code reaches the file name.
    const QString lower = code.toLower();
    // The list check that follows is the stricter one: "US" becomes "us" and passes both, while
    // "xx" fits the pattern but is not listed and gets the fallback.
    static const QRegularExpression twoLetters(QStringLiteral("^[a-z]{2}$"));
    if (!twoLetters.match(lower).hasMatch() || !knownFlags().contains(lower))
        return fallback();
    return pathOf(QStringLiteral("flags/"), lower);
}

// Expects a number that begins with its calling code. Only punctuation and other non-digits are
// dropped: a leading 00 stays, matches no code and gives an empty result.
QString AppIconPaths::countryOfPhone(const QString& phone)
{
    QString digits;
    for (QChar c : phone) {
        if (c.isDigit())
            digits.append(c);
    }
    if (digits.isEmpty())
        return {};
    // Longest matching calling code wins.
    QString best;
    int bestLength = 0;
    for (const auto& [code, country] : callingCodes()) {
        const QString prefix = QString::fromLatin1(code);
        // The code must be followed by at least one more digit. "+7 701 234" becomes 7701234,
        // where 7 matches first and the longer 77 then replaces it, giving kz. The bare digits
        // "77" match only 7 and give ru.
        if (prefix.size() > bestLength && digits.startsWith(prefix) && digits.size() > prefix.size()) {
            best = QString::fromLatin1(country);
            bestLength = static_cast<int>(prefix.size());
        }
    }
    return best;
}

QString AppIconPaths::flagByPhone(const QString& phone)
{
    // A number with no known code yields an empty country, which flag() turns into the fallback
    // picture.
    return flag(countryOfPhone(phone));
}

QString AppIconPaths::device(const QString& name)
{
    // The whole name must match apart from case, unlike os() and browser(), which look only at how
    // the name begins.
    const QString n = name.toLower();
    // The device pictures lie directly in the images folder, hence the empty folder argument.
    if (n == QLatin1String("desktop") || n == QLatin1String("mobile") || n == QLatin1String("tablet"))
        return pathOf({}, n);
    return fallback();
}

QString AppIconPaths::os(const QString& name)
{
    const QString n = name.toLower();
    // Stays "na" when no branch matches, so an unknown or empty name gets that picture and not
    // fallback().
    QString picture = QStringLiteral("na");
    // Matching the beginning lets a version follow the name: "Windows 10" gives windows and "OS X
    // 10.15" gives mac. No prefix here begins another one, so the order of the branches does not
    // matter.
    if (n.startsWith(QLatin1String("windows")))
        picture = QStringLiteral("windows");
    else if (n.startsWith(QLatin1String("mac")) || n.startsWith(QLatin1String("os x")))
        picture = QStringLiteral("mac");
    else if (n.startsWith(QLatin1String("android")))
        picture = QStringLiteral("android");
    else if (n.startsWith(QLatin1String("ios")))
        picture = QStringLiteral("ios");
    else if (n.startsWith(QLatin1String("linux")))
        picture = QStringLiteral("linux");
    return pathOf({}, picture);
}

QString AppIconPaths::browser(const QString& name)
{
    // Works as in os(): "IE 11" gives ie, and a name that does not begin with one of these words
    // gives na.
    const QString n = name.toLower();
    QString picture = QStringLiteral("na");
    if (n.startsWith(QLatin1String("chrome")) || n.startsWith(QLatin1String("firefox")))
        picture = QStringLiteral("chrome");
    else if (n.startsWith(QLatin1String("opera")))
        picture = QStringLiteral("opera");
    else if (n.startsWith(QLatin1String("safari")))
        picture = QStringLiteral("safari");
    else if (n.startsWith(QLatin1String("edge")))
        picture = QStringLiteral("edge");
    else if (n.startsWith(QLatin1String("ie")))
        picture = QStringLiteral("ie");
    return pathOf({}, picture);
}

const QStringList& AppIconPaths::callStatusNames()
{
    // Each entry is both a file name and the form callStatus() reduces its input to, so it must be
    // lower case with underscores; an entry written otherwise would never match. wrong_extension
    // is left out because callStatus() falls back to it by itself.
    static const QStringList names = {
        QStringLiteral("answered"), QStringLiteral("busy"), QStringLiteral("calling"),
        QStringLiteral("client_no_answer"), QStringLiteral("failed"),
        QStringLiteral("failed_forbidden_destination"), QStringLiteral("in_progress"),
        QStringLiteral("incoming"), QStringLiteral("internal"), QStringLiteral("no_answer"),
        QStringLiteral("no_extension"), QStringLiteral("no_forward"), QStringLiteral("outgoing"),
        QStringLiteral("proper"), QStringLiteral("repeated"), QStringLiteral("voicemail"),
    };
    return names;
}

QString AppIconPaths::callStatus(const QString& status)
{
    static const QRegularExpression separators(QStringLiteral("[- ]+"));
    QString n = status;
    // A run of hyphens and spaces becomes a single underscore: "No - Answer" turns into
    // "No_Answer" and then "no_answer". Underscores already in the text are kept as they are.
    n.replace(separators, QStringLiteral("_"));
    n = n.toLower();
    // An empty status also takes this branch, so the result is a picture in the same folder for
    // any input.
    if (!callStatusNames().contains(n))
        n = QStringLiteral("wrong_extension");
    return pathOf(QStringLiteral("call_statuses_and_types/"), n);
}

QString AppIconPaths::messenger(const QString& channel)
{
    const QString n = channel.toLower();
    QString picture = QStringLiteral("chat");
    // This channel needs its own branch because its file name has an underscore that the channel
    // name lacks. The channels in the next branch are named like their files, so the lower-cased
    // name is used directly.
    if (n == QLatin1String("facebookmessenger"))
        picture = QStringLiteral("facebook_messenger");
    else if (n == QLatin1String("viber") || n == QLatin1String("telegram") || n == QLatin1String("whatsapp")
             || n == QLatin1String("sms"))
        picture = n;
    return pathOf(QStringLiteral("chat/"), picture);
}

const QStringList& AppIconPaths::popupMenuIconNames()
{
    // Each name needs a picture of the same name in the popup_menu_icons folder, as
    // popupMenuIcon() builds the path from it.
    static const QStringList names = {
        QStringLiteral("add_contact"), QStringLiteral("add_to_contact"), QStringLiteral("send_message"),
        QStringLiteral("vistrel_info"), QStringLiteral("copy"), QStringLiteral("edit"),
        QStringLiteral("call"), QStringLiteral("transfer_call"), QStringLiteral("transfer_dialog"),
        QStringLiteral("delete"), QStringLiteral("contact_information"),
    };
    return names;
}

QString AppIconPaths::popupMenuIcon(const QString& name)
{
    // The name is compared as given, with no change of case: "copy" finds its picture, "Copy" gets
    // the fallback.
    if (!popupMenuIconNames().contains(name))
        return fallback();
    return pathOf(QStringLiteral("popup_menu_icons/"), name);
}

namespace {
// A char16_t is enough for each glyph because the codes used here lie between 0xe000 and 0xf184,
// within one UTF-16 unit. A code above 0xffff would need a surrogate pair and would not fit this
// table or the single QChar that glyph() builds.
const QHash<QString, char16_t>& glyphs()
{
    // Code points of the Material Icons font (Debian fonts-material-design-icons-iconfont).
    static const QHash<QString, char16_t> table = {
        {QStringLiteral("access_time"), 0xe192}, {QStringLiteral("add_call"), 0xe0e8},
        {QStringLiteral("alt_route"), 0xf184}, {QStringLiteral("autorenew"), 0xe863},
        {QStringLiteral("phonelink_off"), 0xe327},
        // The font has one style: the outlined and rounded names take its glyphs.
        {QStringLiteral("cloud_download_outlined"), 0xe2c0}, {QStringLiteral("mic_off_rounded"), 0xe02b},
        {QStringLiteral("apps"), 0xe5c3}, {QStringLiteral("arrow_downward"), 0xe5db},
        {QStringLiteral("insert_emoticon"), 0xe24e},
        {QStringLiteral("arrow_back"), 0xe5c4}, {QStringLiteral("assignment"), 0xe85d},
        {QStringLiteral("backspace"), 0xe14a}, {QStringLiteral("battery_full"), 0xe1a4},
        {QStringLiteral("bug_report"), 0xe868}, {QStringLiteral("call"), 0xe0b0},
        {QStringLiteral("call_end"), 0xe0b1}, {QStringLiteral("cancel_presentation"), 0xe0e9},
        {QStringLiteral("check"), 0xe5ca}, {QStringLiteral("expand_more"), 0xe5cf},
        {QStringLiteral("logout"), 0xe879}, {QStringLiteral("check_circle"), 0xe86c}, {QStringLiteral("check_circle_outline"), 0xe92d},
        {QStringLiteral("close"), 0xe5cd}, {QStringLiteral("cloud_off"), 0xe2c1},
        {QStringLiteral("content_copy"), 0xe14d}, {QStringLiteral("dark_mode"), 0xe51c},
        {QStringLiteral("dialpad"), 0xe0bc}, {QStringLiteral("error_outline"), 0xe001},
        {QStringLiteral("headset_off"), 0xe33a}, {QStringLiteral("info"), 0xe88e},
        {QStringLiteral("info_outline"), 0xe88f}, {QStringLiteral("light_mode"), 0xe518},
        {QStringLiteral("lock"), 0xe897}, {QStringLiteral("mic_off"), 0xe02b}, {QStringLiteral("lock_outline"), 0xe899},
        {QStringLiteral("more_horiz"), 0xe5d3}, {QStringLiteral("more_vert"), 0xe5d4},
        {QStringLiteral("notifications_off"), 0xe7f6}, {QStringLiteral("pause"), 0xe034},
        {QStringLiteral("person"), 0xe7fd}, {QStringLiteral("person_add"), 0xe7fe},
        {QStringLiteral("refresh"), 0xe5d5}, {QStringLiteral("arrow_drop_down"), 0xe5c5},
        {QStringLiteral("phone"), 0xe0cd}, {QStringLiteral("phone_android"), 0xe324},
        {QStringLiteral("play_arrow"), 0xe037}, {QStringLiteral("search"), 0xe8b6},
        {QStringLiteral("settings"), 0xe8b8}, {QStringLiteral("skip_next"), 0xe044},
        {QStringLiteral("smartphone"), 0xe32c}, {QStringLiteral("visibility"), 0xe8f4},
        {QStringLiteral("visibility_off"), 0xe8f5}, {QStringLiteral("wifi_off"), 0xe648},
        {QStringLiteral("add"), 0xe145}, {QStringLiteral("alternate_email"), 0xe0e6},
        {QStringLiteral("call_made"), 0xe0b2}, {QStringLiteral("delete"), 0xe872},
        {QStringLiteral("dialer_sip"), 0xe0bb}, {QStringLiteral("edit"), 0xe3c9},
        {QStringLiteral("help_outline"), 0xe8fd}, {QStringLiteral("mail_outline"), 0xe0e1},
        {QStringLiteral("message"), 0xe0c9},
        // The call screen's.
        {QStringLiteral("route"), 0xeacd}, {QStringLiteral("phone_forwarded"), 0xe61c},
        {QStringLiteral("mic"), 0xe029}, {QStringLiteral("pause_circle_outline"), 0xe036},
        {QStringLiteral("play_circle_outline"), 0xe039}, {QStringLiteral("arrow_back_ios"), 0xe5e0},
        {QStringLiteral("graphic_eq"), 0xe1b8}, {QStringLiteral("warning"), 0xe002},
        {QStringLiteral("error"), 0xe000},
        // The chat's attachments.
        {QStringLiteral("upload_file"), 0xe9fc}, {QStringLiteral("add_circle"), 0xe147},
        {QStringLiteral("delete_forever"), 0xe92b}, {QStringLiteral("language"), 0xe894},
        // The settings menu's.
        {QStringLiteral("keyboard"), 0xe312}, {QStringLiteral("network_check"), 0xe640},
        // Lists, headers and the sound settings.
        {QStringLiteral("launch"), 0xe895}, {QStringLiteral("filter_list"), 0xe152},
        {QStringLiteral("chevron_right"), 0xe5cc}, {QStringLiteral("notifications"), 0xe7f4},
        {QStringLiteral("cancel"), 0xe5c9}, {QStringLiteral("person_outline"), 0xe7ff},
        // The settings' pages and the drawer's.
        {QStringLiteral("account_circle"), 0xe853}, {QStringLiteral("headset"), 0xe310},
        {QStringLiteral("shield"), 0xe9e0}, {QStringLiteral("storage"), 0xe1db},
    };
    return table;
}
} // namespace

QString AppIconPaths::glyph(const QString& name)
{
    const auto it = glyphs().constFind(name);
    // An unknown name gives an empty string, so a text item shows nothing in place of a wrong
    // sign. Comparing with cend() from a second call is valid because glyphs() returns the same
    // static table each time.
    return it == glyphs().cend() ? QString() : QString(QChar(*it));
}

QStringList AppIconPaths::glyphNames()
{
    QStringList names = glyphs().keys();
    // QHash keeps its keys in no fixed order, which can differ from run to run; sorting makes the
    // list stable.
    names.sort();
    return names;
}

QString AppIconPaths::svgSource(const QString& path, const QColor& tint, const QColor& ink, const QColor& inkSource)
{
    // Without a path no URL is built, so the provider is not asked for a picture with an empty
    // name.
    if (path.isEmpty())
        return {};
    // Writes a colour as eight hex digits, alpha first. The zero padding keeps the width when
    // alpha is small: 0x0F4C6868 becomes 0f4c6868, not seven digits.
    const auto argb = [](const QColor& c) { return QStringLiteral("%1").arg(c.rgba(), 8, 16, QLatin1Char('0')); };
    QString url = QStringLiteral("image://svg/") + path;
    // A fully transparent colour counts as not given. Tint goes before ink, so with both given
    // only the tint is sent; with neither, the URL carries no colours.
    if (tint.alpha() > 0)
        url += QStringLiteral("?tint=") + argb(tint);
    else if (ink.alpha() > 0)
        url += QStringLiteral("?ink=") + argb(ink) + QStringLiteral("&from=") + argb(inkSource);
    return url;
}

} // namespace tvy::ui

#include "moc_app_icons.cpp"
