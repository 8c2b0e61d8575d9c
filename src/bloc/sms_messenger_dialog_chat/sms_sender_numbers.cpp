/*
 * Works out which numbers an SMS can go out from and where typed text should land. load() gathers
 * the project's numbers, adds the integration's sender and derives the available list from the
 * full one; joinSender() later extends both lists itself, so they must change together. choose()
 * asks them different things: the full list tells whether a dialog can go on, the available list
 * what a new dialog may start from. The caller holds the resulting Numbers; only the fetch
 * function is kept here.
 */
#include "bloc/sms_messenger_dialog_chat/sms_sender_numbers.h"

#include "base/helpers/string_extension.h"

#include <QVariantMap>

#include <algorithm>

namespace tvy {

namespace {

SMSMessengerNumber ownNumber(std::string alias, std::string integration)
{
    return SMSMessengerNumber{std::move(alias), std::move(integration), true, false};
}

} // namespace

Task<SmsSenderNumbers::Numbers> SmsSenderNumbers::load(std::int64_t projectId,
                                                       std::optional<SMSMessengerIntegration> own)
{
    Numbers out;
    out.all = co_await fetch_(projectId);
    // The sender goes in before the filter below, so as an own number it passes into the available
    // list too, last in both.
    if (own)
        out.all.push_back(ownNumber(own->botName, own->integrationName));
    std::copy_if(out.all.begin(), out.all.end(), std::back_inserter(out.available),
                 [](const SMSMessengerNumber& n) { return n.isOwnNumber || n.isFreeNumber; });
    co_return out;
}

std::optional<SMSMessengerIntegration> SmsSenderNumbers::turboOf(
    const std::vector<SMSMessengerIntegration>& integrations)
{
    const auto turbo = std::find_if(integrations.begin(), integrations.end(),
                                    [](const SMSMessengerIntegration& i) { return i.integrationName == kTurboSms; });
    return turbo == integrations.end() ? std::nullopt : std::optional(*turbo);
}

void SmsSenderNumbers::joinSender(Numbers& numbers, const std::string& integrationName,
                                  const std::optional<std::string>& sender)
{
    if (integrationName != kTurboSms || !sender)
        return;
    numbers.all.push_back(ownNumber(*sender, integrationName));
    numbers.available.push_back(ownNumber(*sender, integrationName));
}

QVariantList SmsSenderNumbers::list(const std::vector<SMSMessengerNumber>& available)
{
    QVariantList out;
    for (const SMSMessengerNumber& n : available)
        out.push_back(
            QVariantMap{{QStringLiteral("alias"), q(n.nAlias)}, {QStringLiteral("integration"), q(n.integration)}});
    return out;
}

SmsSenderNumbers::Choice SmsSenderNumbers::choose(const std::optional<MessengerDialogChat>& dialog,
                                                  const std::vector<SMSMessengerNumber>& all,
                                                  const std::vector<SMSMessengerNumber>& available)
{
    if (dialog && dialog->smsNumber) {
        const std::string& number = *dialog->smsNumber;
        // Looked up in the full list, not the available one: a number neither own nor free can
        // still carry on the dialog it already has.
        if (std::any_of(all.begin(), all.end(),
                        [&](const SMSMessengerNumber& n) { return n.nAlias == number; }))
            return {Choice::Kind::IntoDialog, {}};
    }
    // A dialog whose number is gone is not written into: a new one starts.
    if (!dialog && available.size() == 1)
        return {Choice::Kind::NewDialog, available.front()};
    // Without a dialog, two available numbers arrive here, as a single one was taken above; none
    // at all falls through to NoNumbers.
    if (!available.empty())
        return {Choice::Kind::ChooseNumber, {}};
    return {Choice::Kind::NoNumbers, {}};
}

} // namespace tvy
