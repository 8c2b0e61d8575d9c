#include "models/call_history/call_history_display.h"

namespace tvy {

namespace {

QString digitsOf(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

QString cleanedName(const QString& name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        n = n.mid(4).trimmed();
    return n;
}

// A name has a letter, or digits that are not the tail of the number (a
// backend that puts the number, or its local part, in the name field names
// nobody).
bool looksLikeName(const QString& name, const QString& callerNumber)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (c.isLetter())
            return true;
    const QString nameDigits = digitsOf(name);
    const QString numberDigits = digitsOf(callerNumber);
    if (nameDigits.isEmpty())
        return false;
    return !numberDigits.endsWith(nameDigits) && !nameDigits.endsWith(numberDigits);
}

bool storedNameNames(const CallDisplayTexts& c)
{
    return !c.storedName.isEmpty() && c.storedName != c.callerNumber;
}

} // namespace

QString getDisplayName(const CallDisplayTexts& call, bool internalCall)
{
    if (internalCall)
        return call.clientNumber;
    const QString name = cleanedName(call.clientName);
    if (looksLikeName(name, call.callerNumber))
        return name;
    if (storedNameNames(call))
        return call.storedName;
    return call.formattedCallerNumber;
}

bool shouldShowPhoneNumber(const CallDisplayTexts& call)
{
    return looksLikeName(cleanedName(call.clientName), call.callerNumber) || storedNameNames(call);
}

} // namespace tvy
