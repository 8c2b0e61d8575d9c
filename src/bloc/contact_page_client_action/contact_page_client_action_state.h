/*
 * Defines the values that pass between the contact form and its controller. Events ask for work,
 * the state variant holds exactly one of loading, loaded, saved or error, and a prompt carries
 * what is shown once and so is kept out of the state. Events, states and prompts can be compared
 * by value.
 */
#pragma once

// The contact form controller's events and states.

#include "bloc/bloc/abstract_event.h"
#include "bloc/contact_page_client_action/contact_form_fields.h"
#include "models/crm/client.h"

#include <QMetaType>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

class MiniCrmRepository;

struct ContactPageClientActionLoadEvent {
    // Not owned, and compared by address: two events are equal only when they point to the same
    // repository object.
    MiniCrmRepository* repository = nullptr;
    bool isDisabledSaveBtn = false;
    bool crmIntegrationExists = false;
    std::optional<Client> client; // shown as it is, not fetched
    std::optional<ClientContact> contact; // a direction to add
    bool operator==(const ContactPageClientActionLoadEvent&) const = default;
};
// Holds copies of the texts, so typing after the event was made does not change what it carries.
struct ContactPageClientActionSaveEvent {
    std::vector<TextFieldData> directions;
    std::optional<std::int64_t> clientId;
    std::string fullName;
    bool operator==(const ContactPageClientActionSaveEvent&) const = default;
};
struct ContactPageClientActionRemoveDirectionEvent {
    // The default 0 matches no direction, since stored ids are positive and new ones negative.
    std::int64_t id = 0;
    ClientContactType type = ClientContactType::unknown;
    bool operator==(const ContactPageClientActionRemoveDirectionEvent&) const = default;
};
struct ContactPageClientActionAddNewDirectionEvent {
    ClientContact contact;
    bool operator==(const ContactPageClientActionAddNewDirectionEvent&) const = default;
};
struct ContactPageClientActionDisabledSaveBtnEvent {
    bool isDisabled = false;
    bool operator==(const ContactPageClientActionDisabledSaveBtnEvent&) const = default;
};

// As the variant's first alternative, this is what a default-constructed state holds.
struct ContactPageClientActionLoadingState : AbstractState {
    bool operator==(const ContactPageClientActionLoadingState&) const = default;
};
struct ContactPageClientActionLoadedState : AbstractState {
    bool crmIntegrationExists = false;
    bool isDisabledSaveBtn = false;
    bool phonesLimitReached = false; // the client had 5 phones when it was loaded
    Client client;

    // Written by hand because phonesLimitReached is left out: two states that differ only in that
    // flag are equal.
    bool operator==(const ContactPageClientActionLoadedState& o) const
    {
        return crmIntegrationExists == o.crmIntegrationExists && client == o.client &&
               isDisabledSaveBtn == o.isDisabledSaveBtn;
    }
};
struct ContactPageClientActionSavedState : AbstractState {
    Client client;
    bool operator==(const ContactPageClientActionSavedState&) const = default;
};
struct ContactPageClientActionErrorState : AbstractState {
    std::string message;
    bool show = true;
    bool operator==(const ContactPageClientActionErrorState&) const = default;
};

using ContactPageClientActionState =
    std::variant<ContactPageClientActionLoadingState, ContactPageClientActionLoadedState,
                 ContactPageClientActionSavedState, ContactPageClientActionErrorState>;

// What the form shows once: an alert, or the save done (the form closes,
// and with `popsSheetBelow` the route below it too).
struct ContactPageClientActionPrompt {
    enum class Kind { alert, saved } kind = Kind::alert;
    std::string message;
    bool popsSheetBelow = false;
    bool operator==(const ContactPageClientActionPrompt&) const = default;
};

} // namespace tvy

// Has to stand outside the namespace, with the full type name; it lets a prompt be carried in a
// QVariant.
Q_DECLARE_METATYPE(tvy::ContactPageClientActionPrompt)
