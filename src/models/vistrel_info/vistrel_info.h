#pragma once

// What the website analytics knows about one web visitor (a client id): the
// place, device and campaign of the visits, the counters of the chosen
// period, the top pages and every session with its page views and calls.
// Read strictly: a required member that is missing, or any member of the
// wrong JSON kind, makes the whole answer unreadable (UnableToProcess).

#include "models/vistrel_info/visitor_website.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// Where a session's entries lead: the project and visitor they belong to and
// the address of the reports web application (call cards).
struct VistrelLinkContext {
    std::string projectId;
    std::string clientId;
    std::string reportsBase;
};

// One event of a visit: a page view, a call or another kind.
struct SessionData {
    std::string callee;
    std::string caller;
    std::int64_t date = 0;      // Unix seconds
    std::int64_t duration = -1; // seconds of a call; -1 when not given
    std::string status;
    std::string title;
    std::int64_t time = -1; // seconds spent on the page; -1 when not given
    std::string type;       // "pageview", "call" or another kind
    std::string path;       // the page address without its scheme
    std::string callCardLink; // "" when the entry names no call

    static SessionData fromJson(const nlohmann::ordered_json& json, const VistrelLinkContext& link);
    // The age of the entry in words, from now: under a minute, an hour, a
    // day, a week, or more than a week.
    QString whenSessionStarted() const;
    // Title, time and link are presentation only.
    bool operator==(const SessionData& o) const
    {
        return callee == o.callee && caller == o.caller && date == o.date && duration == o.duration &&
               status == o.status && type == o.type && path == o.path;
    }
};

// Where and with what a visit was made.
struct SummarySession {
    std::string browser;
    std::int64_t dateOfSession = 0; // Unix seconds
    std::string device;
    std::string geostation;
    std::string operatingSystem;
    std::string city;
    std::string countryIso;

    static SummarySession fromJson(const nlohmann::ordered_json& json);
    bool operator==(const SummarySession&) const = default;
};

// The campaign tags of a visit.
struct UTMSession {
    std::string campaign;
    std::string content;
    std::string medium;
    std::string referral;
    std::string source;
    std::string term;

    static UTMSession fromJson(const nlohmann::ordered_json& json);
    bool operator==(const UTMSession&) const = default;
};

// One visit.
struct Session {
    std::vector<SessionData> sessionData;
    SummarySession summarySession;
    UTMSession utmSession;

    static Session fromJson(const nlohmann::ordered_json& json, const VistrelLinkContext& link);
    // The first page view of the visit, or none.
    std::optional<SessionData> getSessionDataByType() const;
    bool operator==(const Session&) const = default;
};

// One of the visitor's top pages.
struct PageView {
    std::int64_t count = 0;
    std::int64_t lastIner = 0; // Unix seconds of the last view
    std::string path;
    std::int64_t time = 0;
    std::string title;

    static PageView fromJson(const nlohmann::ordered_json& json);
    bool operator==(const PageView&) const = default;
};

struct VistrelInfo {
    std::string device;
    std::string browser;
    std::string city;
    std::string countryIso;
    std::string source;
    std::string medium;
    std::string campaign;
    std::string content;
    std::string term;
    std::string operatingSystem;
    std::string referral;
    std::string geostation;
    std::int64_t countOfPagesViews = 0;
    std::int64_t totalCalls = 0;
    std::int64_t sessionsForPeriod = 0;
    std::int64_t forPeriodCalls = 0;
    std::int64_t daysFromLastSession = 0;
    std::int64_t daysFromFirstSession = 0;
    std::vector<PageView> topPageviews;
    std::vector<Session> allSessions;

    static VistrelInfo fromJson(const nlohmann::ordered_json& json, const VistrelLinkContext& link);
    // Nothing known: every text empty, every counter 0, both lists empty.
    bool isEmptyData() const;
    // The first page view of the first session, or none.
    std::optional<VisitorWebsite> visitorWebsite() const;
    bool operator==(const VistrelInfo&) const = default;
};

} // namespace tvy
