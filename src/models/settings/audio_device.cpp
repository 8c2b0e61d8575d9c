#include "models/settings/audio_device.h"

#include <nlohmann/json.hpp>

namespace tvy {

AudioDevice AudioDevice::fromJson(const Json& json)
{
    AudioDevice d;
    d.id = modelJson.text(json, "id");
    d.label = modelJson.text(json, "label");
    auto type = modelJson.integer(json, "type", 2);
    d.type = (type == 0) ? AudioDeviceType::input : (type == 1) ? AudioDeviceType::output : AudioDeviceType::unknown;
    return d;
}

Json AudioDevice::toJson() const
{
    return Json{{"id", id}, {"label", label}, {"type", static_cast<int>(type)}};
}

std::string AudioDevice::toString() const
{
    static constexpr const char* names[] = {"input", "output", "unknown"};
    return "id: " + id + ", label: " + label + ", type: " + names[static_cast<int>(type)];
}

} // namespace tvy
