/*
 * Tells client names from numbers written as names by comparing digits, and picks the text to show
 * for a call. Raw names pass through normalizedClientName() before clientNameLooksLikeName()
 * judges them; rejected ones give way to the next source, ending in a number or the fallback.
 */
#include "extensions/call_abstract_display.h"

#include "base/helpers/check_helper.h"
#include "base/helpers/transformer_helper.h"

#include <QRegularExpression>

namespace tvy {
namespace {

QString digitsOf(const QString& text)
{
    static const QRegularExpression notDigit(QStringLiteral("[^0-9]"));
    return QString(text).remove(notDigit);
}

} // namespace

QString normalizedClientName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // "TEL: +380" becomes "+380": the prefix is matched on a lowercase copy but cut from the
    // original, and the second trim drops the space after the colon.
    if (trimmed.toLower().startsWith(QStringLiteral("tel:")))
        return trimmed.mid(4).trimmed();
    return trimmed;
}

bool clientNameLooksLikeName(const QString& name, const QString& number)
{
    if (name.isEmpty())
        return false;
    if (check_helper::checkIsName(name))
        return true;
    const QString nameDigits = digitsOf(name);
    const QString numberDigits = digitsOf(number);
    if (nameDigits.isEmpty() || numberDigits.isEmpty())
        return true;
    // Comparing only the shorter tail ignores a country code present on one side: 0445551234
    // against 380445551234 gives k = 10 and equal tails, so it is no name.
    const qsizetype k = std::min(nameDigits.size(), numberDigits.size());
    return nameDigits.right(k) != numberDigits.right(k);
}

QString callPartyName(const QString& clientName, const QString& crmClientName, const QString& number,
                      const QString& fallback)
{
    for (const QString& candidate : {clientName, crmClientName}) {
        const QString name = normalizedClientName(candidate);
        if (clientNameLooksLikeName(name, number))
            return name;
    }
    return TransformerHelper::prettyDirectionTransformer(fallback);
}

namespace {

std::optional<QString> telephonyNameOf(const CallAbstractNames& row, const TelephonyNameLookup& lookup)
{
    if (!lookup)
        return std::nullopt;
    // A stored name identical to the number counts as missing.
    const std::optional<QString> name = lookup(row.callerNumber);
    if (!name || name->isEmpty() || *name == row.callerNumber)
        return std::nullopt;
    return name;
}

} // namespace

QString callDisplayName(const CallAbstractNames& row, const TelephonyNameLookup& telephonyName, bool isInternalMyCall)
{
    if (isInternalMyCall)
        return row.clientNumber;
    const QString name = normalizedClientName(row.clientName);
    if (clientNameLooksLikeName(name, row.callerNumber))
        return name;
    if (const auto stored = telephonyNameOf(row, telephonyName))
        return *stored;
    return row.formattedCallerNumber;
}

// True exactly when callDisplayName(), without its internal-call flag, returns a name instead of
// the formatted number, so both must apply the same tests.
bool callShouldShowPhoneNumber(const CallAbstractNames& row, const TelephonyNameLookup& telephonyName)
{
    if (clientNameLooksLikeName(normalizedClientName(row.clientName), row.callerNumber))
        return true;
    return telephonyNameOf(row, telephonyName).has_value();
}

} // namespace tvy
