/*
 * Applies administrator rule messages to the stored user. Each handler loads the user, checks the
 * rule's departments against the agent's, writes the parsed rule into its copy of the user and
 * hands that to the store port. Without a signed-in user nothing is stored. The notice is a
 * separate step, for the caller to run when autoAnswer returns true.
 */
#include "bloc/core/managed_rules.h"

#include "base/app_logs.h"
#include "base/helpers/json_input.h"
#include "bloc/core/core_ports.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tvy {

namespace {
constexpr const char* kRulesTag = "CoreBloc";
}

// One shared department is enough: a rule for 3 and 7 reaches an agent in 7 and 9. An empty list
// means no limit, while an agent without departments is outside every limited rule.
bool ManagedRules::appliesTo(const std::vector<std::int64_t>& departments, const User& user)
{
    if (departments.empty())
        return true;
    for (const auto& d : user.departments)
        if (std::find(departments.begin(), departments.end(), d.id) != departments.end())
            return true;
    return false;
}

std::vector<std::int64_t> ManagedRules::departmentIds(const Json& message)
{
    std::vector<std::int64_t> ids;
    const Json* list = message.is_object() ? modelJson.find(message, "department_ids") : nullptr;
    if (!list)
        return ids;
    if (!list->is_array()) {
        log.w(kRulesTag, "\"department_ids\" is not a list, ignored");
        return ids;
    }
    for (const Json& id : *list) {
        // A bad entry is dropped and the others still limit the rule. If none is left, the empty
        // result reads as no limit in appliesTo.
        if (auto n = json_input::wholeNumber<std::int64_t>(id))
            ids.push_back(*n);
        else
            log.w(kRulesTag, "a department id that is not a whole number, ignored");
    }
    return ids;
}

std::string ManagedRules::describe(const Json& message)
{
    // For {"a":1} this gives "keys:1 size:7"; a message that is not an object counts 0 keys.
    return "keys:" + std::to_string(message.is_object() ? message.size() : 0) +
           " size:" + std::to_string(message.dump().size());
}

Task<void> ManagedRules::wrapUpTime(Json message)
{
    auto user = ports_.users.getUser();
    if (!user)
        co_return;
    WrapUpTimeSettings rule = WrapUpTimeSettings::fromJson(message);
    // Outside its departments the rule is still stored, but disabled, so it replaces an earlier
    // one that was on. autoAnswer differs: there the stored rule stays as it was.
    rule.enabled = rule.enabled && appliesTo(departmentIds(message), *user);
    user->wrapUpTimeSettings = rule;
    co_await ports_.store(*user);
    log.d(kRulesTag, "_WrapUpTimeSettingsUpdated: effectivelyEnabled:" + std::string(rule.enabled ? "true" : "false") +
                         " duration:" + std::to_string(rule.duration));
}

Task<bool> ManagedRules::autoAnswer(Json message)
{
    auto user = ports_.users.getUser();
    if (!user)
        co_return false;
    if (!appliesTo(departmentIds(message), *user)) {
        log.d(kRulesTag, "_autoAnswerSettingsUpdated: skipped, departments do not match the user");
        co_return false;
    }
    // A disabled rule is stored too, which is how the managed auto answer gets turned off; the
    // result is then false.
    const AutoAnswerManagedSettings rule = AutoAnswerManagedSettings::fromJson(message);
    user->autoAnswerManagedSettings = rule;
    co_await ports_.store(*user);
    log.d(kRulesTag, "_autoAnswerSettingsUpdated: enabled:" + std::string(rule.enabled ? "true" : "false"));
    co_return rule.enabled;
}

Task<void> ManagedRules::announceAutoAnswer()
{
    log.d(kRulesTag, "_managedAutoAnswerEnabledNotification");
    try {
        const int id = co_await ports_.desktop.notify(
            QCoreApplication::translate("CoreBloc", "Auto answer for calls enabled").toStdString(), std::nullopt, true);
        if (id == -1)
            log.w(kRulesTag, "_managedAutoAnswerEnabledNotification: not delivered");
    } catch (const Cancelled&) {
        // Cancellation has to reach the awaiting caller, so it is passed on rather than logged
        // like other failures.
        throw;
    } catch (const std::exception& e) {
        log.e(kRulesTag, "_managedAutoAnswerEnabledNotification", e);
    }
}

} // namespace tvy
