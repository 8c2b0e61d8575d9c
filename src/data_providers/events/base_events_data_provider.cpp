#include "data_providers/events/base_events_data_provider.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace tvy {

void BaseEventsDataProvider::addListener(std::shared_ptr<EventsListener> listener)
{
    log.d(this, "addListener");
    listeners_.add(std::move(listener));
}

void BaseEventsDataProvider::removeListener(const std::shared_ptr<EventsListener>& listener)
{
    log.d(this, "removeListener");
    listeners_.remove(listener);
}

void BaseEventsDataProvider::removeAllListeners()
{
    log.d(this, "removeAllListeners");
    listeners_.clear();
}

std::optional<std::string> BaseEventsDataProvider::frozenDialogReturnedDialogId(const nlohmann::ordered_json& message)
{
    if (!message.is_object())
        return std::nullopt;
    const nlohmann::ordered_json* holder = nullptr;
    if (auto data = message.find("data"); data != message.end() && data->is_object())
        holder = &*data;
    else if (auto text = message.find("text"); text != message.end())
        holder = &*text;
    if (!holder || !holder->is_object())
        return std::nullopt;
    auto id = holder->find("dialog_id");
    // A null id is no id (its text form would be the word "null").
    if (id == holder->end() || id->is_null())
        return std::nullopt;
    std::string value = id->is_string() ? id->get<std::string>() : id->dump();
    const bool blank = std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank)
        return std::nullopt;
    return value;
}

} // namespace tvy
