/*
 * Passes the contact book's calls and transfers on to the functions bound in Port and asks them
 * afresh for the engine's state. Each function is tested before use, since calling an empty
 * std::function throws; an unbound count reads as 0.
 */
#include "bloc/contact_book/contact_book_calls.h"

#include "base/app_logs.h"
#include "base/helpers/transformer_helper.h"

namespace tvy {

ContactBookCalls::ContactBookCalls(Port port, QObject* parent) : QObject(parent), port_(std::move(port)) {}

int ContactBookCalls::callCount() const { return port_.callCount ? port_.callCount() : 0; }

bool ContactBookCalls::activeCallInProgress() const
{
    return port_.activeCallInProgress && port_.activeCallInProgress();
}

bool ContactBookCalls::call(const QString& number, const QString& clientId)
{
    if (callCount() >= kMaxCalls) {
        log.d(this, "call refused: maximum active calls");
        return false;
    }
    // front() needs a non-empty text, so emptiness is tested first: "alice" stays as typed, "+1
    // (555)" goes through clearedPhoneNumber.
    const bool sipName = !number.isEmpty() && number.front().isLetter();
    const QString dialled = sipName ? number : TransformerHelper::clearedPhoneNumber(number);
    if (port_.call)
        port_.call(dialled.toStdString(), clientId.toStdString());
    return true;
}

void ContactBookCalls::transfer(const QString& number)
{
    if (port_.blindTransfer)
        port_.blindTransfer(number.toStdString());
}

} // namespace tvy

#include "moc_contact_book_calls.cpp"
