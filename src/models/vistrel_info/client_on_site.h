#pragma once

// One visitor on the project's website now, as the integration service
// reports it: the name or number given, the page being viewed and how long
// the visit has lasted.

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace tvy {

struct ClientOnSite {
    static constexpr const char* kDefaultAvatar = "assets/images/user/user_3.svg";

    std::string name;
    std::string userfield; // the phone number the visitor gave
    std::string pages;
    std::string avatar = kDefaultAvatar;
    std::string currentPage;
    std::int64_t time = 0; // Unix seconds of "calldate"
    std::string clientId;
    std::int64_t sessionDuration = 0;
    std::optional<std::int64_t> klvrContactId;

    // Fails with UnableToProcess on a missing required member, a member of
    // the wrong kind or a "calldate" that is not whole seconds in a string.
    static ClientOnSite fromJson(const nlohmann::ordered_json& json);

    // The name, else the number in its display form.
    QString getClientTitle() const;
    QString getDuration() const;
    QString getClearedPhoneNumber() const;
    // The visitor's picture: by the last digit of the cleared number, the
    // default picture when there is no number.
    QString avatarPath() const;

    bool operator==(const ClientOnSite& o) const
    {
        return name == o.name && userfield == o.userfield && pages == o.pages && avatar == o.avatar &&
               currentPage == o.currentPage && time == o.time && clientId == o.clientId &&
               sessionDuration == o.sessionDuration;
    }
};

} // namespace tvy
