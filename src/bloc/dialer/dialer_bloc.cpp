/*
 * Keeps the one shared number and applies the dial pad's rules to it. Edits, and the clearing
 * after a call, go through changeNumber, which adds an event whose handler emits the new state.
 * Calls, key tones and SMS chats go straight to the two ports, while the text rules are static
 * functions that touch no state.
 */
#include "bloc/dialer/dialer_bloc.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"

#include <QRegularExpression>

#include <algorithm>

namespace tvy {

DialerBloc::DialerBloc(DialerCalls& calls, SmsChats& sms, QObject* parent)
    : Bloc(DialerState{}, parent), calls_(calls), sms_(sms)
{
    log.d(this, "constructor");
    on<PhoneNumberChangedDialerEvent>(&DialerBloc::onPhoneNumberChanged);
}

void DialerBloc::onPhoneNumberChanged(const PhoneNumberChangedDialerEvent& event, Emitter<DialerState>& emitter)
{
    // The number itself stays out of the log.
    log.d(this, "_onPhoneNumberChangedDialerEvent");
    // An equal number emits nothing, so views are not told of a change that did not happen.
    if (event.phoneNumber == state().phoneNumber)
        return;
    emitter(DialerState{event.phoneNumber});
}

void DialerBloc::changeNumber(const QString& text)
{
    add(PhoneNumberChangedDialerEvent{text.toStdString()});
}

void DialerBloc::edit(const QString& before, const QString& after, bool sendsTones)
{
    if (sendsTones) {
        // Pasting "5a#" sends the tones 5 and #, while a deletion inserts nothing and so sends
        // none.
        for (QChar c : insertedText(before, after))
            if (isDtmfSymbol(c))
                calls_.sendDtmf(QString(c).toStdString());
    }
    changeNumber(after);
}

QVariantMap DialerBloc::format(const QString& before, const QString& after, int caret) const
{
    const Formatted f = formatInput(before, after, caret);
    return {{QStringLiteral("text"), f.text}, {QStringLiteral("caret"), f.caret}};
}

DialerBloc::CallOutcome DialerBloc::placeCall(const QString& text)
{
    if (text.isEmpty())
        return CallOutcome::NoNumber;
    if (calls_.callCount() >= kMaxCalls)
        return CallOutcome::TooManyCalls;
    log.d(this, "placeCall");
    calls_.callTheNumber(text.toStdString());
    // The clearing is queued as an event; the call already has its own copy of the text.
    changeNumber({});
    return CallOutcome::Placed;
}

DialerBloc::SmsOutcome DialerBloc::openSms(const QString& text)
{
    if (text.isEmpty())
        return SmsOutcome::NoNumber;
    if (!check_helper::checkNumberIsFull(text))
        return SmsOutcome::IncompleteNumber;
    log.d(this, "openSms");
    sms_.openSmsMessengerDialog("", text.toStdString());
    return SmsOutcome::Opened;
}

DialerBloc::Formatted DialerBloc::formatInput(const QString& before, const QString& after, int caret)
{
    if (after.isEmpty())
        return {QString(), 0};
    // Equal texts come back uncleaned, so a "#" put in by a key is not stripped here.
    if (after == before)
        return {after, caret};
    static const QRegularExpression parentheses(QStringLiteral("[()]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression notPlusOrDigit(QStringLiteral("[^+0-9]"));
    static const QRegularExpression notServiceCode(QStringLiteral("[^0-9*+?$()]"));
    static const QRegularExpression notWord(QStringLiteral("[^_a-zA-Z0-9]"));
    QString text = after;
    text.remove(parentheses);
    text.remove(blanks);
    text = text.trimmed();
    // The first rule that fits wins: "+1-2a" becomes "+12", "12*3#" becomes "12*3" and "a-12"
    // becomes "a12".
    if (text.startsWith(u'+'))
        text.remove(notPlusOrDigit);
    else if (text.contains(u'*'))
        text.remove(notServiceCode);
    else
        text.remove(notWord);
    const int length = int(text.size());
    // For "+1 (23" with the caret at 4 the text becomes "+123" and the caret 4 + 4 - 6 = 2, still
    // before the "23". The clamp holds it inside the text when more was removed than stood after
    // it.
    return {text, std::clamp(length + caret - int(after.size()), 0, length)};
}

QString DialerBloc::insertedText(const QString& before, const QString& after)
{
    const qsizetype shortest = std::min(before.size(), after.size());
    qsizetype front = 0;
    while (front < shortest && before[front] == after[front])
        ++front;
    qsizetype back = 0;
    // The limit keeps a character from counting as both front and end: "11" to "111" shares two in
    // front, none at the end, and yields "1".
    while (back < shortest - front && before[before.size() - 1 - back] == after[after.size() - 1 - back])
        ++back;
    return after.mid(front, after.size() - front - back);
}

bool DialerBloc::isDtmfSymbol(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'*' || c == u'#';
}

} // namespace tvy

#include "moc_dialer_bloc.cpp"
