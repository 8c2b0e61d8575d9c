#pragma once

// What a screen opens the contact form with, in one of three kinds: create a
// client from a template the opener prepared, edit a stored client, or add a
// number to a stored client. Also what the form does after a save.

#include "bloc/contact_page_client_action/contact_form_request.h"
#include "models/crm/client.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tvy {

class ContactFormOpener;
class TelephonyDataStoreRepository;

struct ContactPageClientActionArgs {
    ContactFormKind kind = ContactFormKind::edit;
    bool crmIntegrationExists = false;
    bool isDisabledSaveBtn = false;
    QPointer<ContactFormOpener> callerBloc;
    // create: the template client (no id) and whether a save also closes
    // the sheet below the form.
    std::optional<Client> client;
    bool closesSheetBelow = true;
    // edit and add: the stored client.
    std::optional<std::int64_t> clientId;
    // create and edit: the number the opener links to the form, if any (for
    // create, the caller's number the template starts with).
    std::optional<std::string> number;
    // add: the phone to add.
    std::optional<ClientContact> contact;

    // The number the form is about: the add kind's phone, else the number the
    // opener linked (a client created from a call's card or screen names
    // that call).
    std::optional<std::string> formNumber() const
    {
        if (kind == ContactFormKind::add)
            return contact ? std::optional(contact->value) : std::nullopt;
        return number;
    }
};

// Whether a save also closes the route below the form (the picker or sheet
// it was opened from).
bool popsSheetBelowSavedForm(const ContactPageClientActionArgs& args);

// What the steps after a save reach besides the opener.
struct ContactFormServices {
    TelephonyDataStoreRepository* telephony = nullptr;
    // SetClientNameToCallVoIPEvent: number, name.
    std::function<void(const std::string&, const std::string&)> setClientNameToCall;
    // The contact book reloads from page 1, showing its loading state.
    std::function<void()> reloadContactBook;
};

// Tells the call engine, the telephony data and the opener about the saved
// client.
void notifyClientSaved(const ContactPageClientActionArgs& args, const Client& saved,
                       const ContactFormServices& services);

} // namespace tvy
