#pragma once

// Where the client of a chat is looked up by his number: in the agent's CRM
// integration when he has one (the client's records and name), else in the
// mini-CRM (the first contact with the number); and which CRM data the
// real-time channel pushes is this client's (his number, after both are
// normalised), and whether a number he gave goes into the header. The chat
// controller puts what is found into its state.

#include "models/crm/client.h"
#include "models/crm/crm_entity.h"
#include "platform/async/task.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tvy {

class MiniCrmRepository;
class VistrelInfoRepository;

class ChatClientLookup {
public:
    ChatClientLookup(MiniCrmRepository& miniCrm, bool crmIntegration)
        : miniCrm_(miniCrm), crmIntegration_(crmIntegration)
    {
    }
    // Where the CRM integration is asked; without it only the mini-CRM is.
    void useCrm(VistrelInfoRepository& crm) { crm_ = &crm; }

    // What a lookup found; `failed` when the request failed (logged), which
    // finds nothing. Without a number nothing is asked.
    struct Found {
        std::optional<Client> contact;
        std::optional<std::vector<CRMEntity>> entities;
        std::optional<std::string> name;
        bool failed = false;
    };
    Task<Found> lookUp(std::string number);

    // CRM data pushed for `number`: its records and the client's name, when
    // the number is the chat's and the data holds records; none otherwise
    // (an unreadable record is logged).
    struct Pushed {
        std::vector<CRMEntity> entities;
        std::optional<std::string> clientName;
    };
    std::optional<Pushed> pushed(const std::string& chatPhone, const std::string& number,
                                 const nlohmann::ordered_json& data) const;

    // The number the client gave through the chat, for the header: taken
    // only while the chat is loaded and no CRM integration names its client,
    // and, where `mustBeValid`, only a valid phone number.
    std::optional<std::string> givenNumber(bool loaded, const std::optional<std::string>& number,
                                           bool mustBeValid) const;

private:
    MiniCrmRepository& miniCrm_;
    bool crmIntegration_;
    VistrelInfoRepository* crm_ = nullptr;
};

} // namespace tvy
