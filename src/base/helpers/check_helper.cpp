/*
 * Decides whether user input looks like a name, phone number, e-mail address, general text or URL.
 * The checks keep no state between calls beyond patterns compiled once in function-local statics.
 * They share matches(), which finds a pattern anywhere in the text, so a check covers the whole
 * text only where its pattern has both ^ and $.
 */
#include "base/helpers/check_helper.h"

#include <QRegularExpression>
#include <QUrl>

namespace tvy::check_helper {

namespace {
// Cyrillic and Latin letters, Latin-1 and Latin Extended-A, Ukrainian letters
// and accented letters (among them j with a combining acute accent).
const QString& nameChars()
{
    // The body of a character class without its brackets, which callers add. Letters such as ё, і
    // and ґ lie outside the а-я range and are therefore listed.
    static const QString chars =
        QString::fromUtf8("а-яА-Яa-zA-ZÀ-Žá-žіІїЇёЁґҐЄєáäâàæãåāçéëêèęėēíïìîįīj́ñńóöôòõœøōúüûùū");
    return chars;
}

bool matches(const QRegularExpression& re, const QString& text) { return re.match(text).hasMatch(); }
} // namespace

bool checkIsName(const QString& text)
{
    // One such character anywhere is enough: "12a" passes, "123" does not.
    static const QRegularExpression re("[" + nameChars() + "]");
    return matches(re, text);
}

bool checkNumberIsSip(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[a-zA-Z]+"));
    return matches(re, text);
}

bool checkNumberIsInternalIdentifier(const QString& text) { return checkIsName(text) || text.size() <= 5; }

bool checkNumberIsValid(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[\\+]?[0-9\\-()\\s]+$"));
    if (text.isEmpty() || text.size() > 24 || !matches(re, text))
        return false;
    // The pattern also accepts punctuation alone, such as "()-", so the digits are counted
    // separately.
    const auto digits = std::count_if(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits >= 1 && digits <= 16;
}

bool checkNumberIsFull(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("(^\\+[1-9]\\d{1,14}$)"));
    return matches(re, text);
}

bool checkIsEmail(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^[a-zA-Z0-9.a-zA-Z0-9!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\\.[a-zA-Z]+"));
    return matches(re, text);
}

bool checkStringIsValid(const QString& text)
{
    static const QRegularExpression re("^[" + nameChars() + QString::fromUtf8("\\d\\s().:_'ʼ`/-]*$"));
    // The pattern's * would accept an empty text, hence the separate test.
    return !text.isEmpty() && text.size() <= 10000 && matches(re, text);
}

bool isValidUrl(const QString& text)
{
    if (text.isEmpty() || text.size() > 2048)
        return false;
    const QUrl uri(text, QUrl::StrictMode);
    if (uri.isValid() && !uri.scheme().isEmpty() && uri.path().startsWith(u'/')) {
        const QString scheme = uri.scheme();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https");
    }
    static const QRegularExpression host(QStringLiteral(
        "^(?:https?://)?[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*"
        "\\.[a-zA-Z]{2,6}(?::\\d{1,5})?(?:/\\S*)?$"));
    return matches(host, text);
}

bool isGifUrl(const QString& text) { return isValidUrl(text) && text.toLower().endsWith(QLatin1String(".gif")); }

} // namespace tvy::check_helper
