#pragma once

#include "models/settings/json_fields.h"

#include <string>

namespace tvy {

enum class AudioDeviceType { input, output, unknown };

// An audio endpoint as the settings keep it: {"id", "label", "type": index}.
struct AudioDevice {
    std::string id;
    std::string label;
    AudioDeviceType type = AudioDeviceType::unknown;

    static AudioDevice fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    bool operator==(const AudioDevice&) const = default;
};

} // namespace tvy
