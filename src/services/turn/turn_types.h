#pragma once

// TURN and STUN values kept apart from the per-call ICE configuration: the
// ICE transport policy, the TURN regions, the relay switch rule of a call and
// the two validated server inputs of the settings screens.

#include "models/auth/turn_country.h"
#include "models/settings/turn_mode.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tvy {

// Decides, once per quality check of a call, whether bad quality on a known
// relay asks for another relay: after three bad checks in a row, at most two
// times per call, at least six checks apart.
class TurnSwitchPolicy {
public:
    bool registerCheck(bool bad);
    void undoLastSwitch();
    int consecutiveBadChecks() const { return consecutiveBadChecks_; }
    int checksSinceSwitch() const { return checksSinceSwitch_; }
    int switchCount() const { return switchCount_; }

private:
    int consecutiveBadChecks_ = 0;
    int checksSinceSwitch_ = 6; // the first switch needs no waiting period
    int switchCount_ = 0;
};

// ---- validated form inputs --------------------------------------------

enum class STUNServerValidationError { min, max, invalid };
enum class RegistrationServerValidationError { min, max, invalid };
std::string toString(STUNServerValidationError e);         // "STUNServerValidationError.min"
std::string toString(RegistrationServerValidationError e); // "RegistrationServerValidationError.min"
// The user message (English key of the translation).
std::string text(STUNServerValidationError e);
std::string text(RegistrationServerValidationError e);

template <class Error>
class ServerInput {
public:
    ServerInput() = default;
    static ServerInput pure(std::string v = {}) { return ServerInput(std::move(v), true); }
    static ServerInput dirty(std::string v) { return ServerInput(std::move(v), false); }
    const std::string& value() const { return value_; }
    bool isPure() const { return pure_; }
    std::optional<Error> error() const;
    bool isValid() const { return !error().has_value(); }

private:
    ServerInput(std::string v, bool p) : value_(std::move(v)), pure_(p) {}
    std::string value_;
    bool pure_ = true;
};

using STUNServer = ServerInput<STUNServerValidationError>;
using RegistrationServer = ServerInput<RegistrationServerValidationError>;

template <>
std::optional<STUNServerValidationError> STUNServer::error() const;
template <>
std::optional<RegistrationServerValidationError> RegistrationServer::error() const;

} // namespace tvy
