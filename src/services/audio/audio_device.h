#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tvy {

namespace webrtc {
struct AudioEndpoint;
}

enum class AudioDeviceType { input, output, unknown };
const char* name(AudioDeviceType t);

// An audio endpoint as the settings keep it.
struct AudioDevice {
    std::string id;
    std::string label;
    AudioDeviceType type = AudioDeviceType::unknown;

    // Two values name the same device when id and type agree; the label is
    // only how the sound server shows it today.
    bool operator==(const AudioDevice& o) const { return id == o.id && type == o.type; }

    // {"id", "label", "type": index}; a missing or unknown "type" reads as unknown.
    static AudioDevice fromJson(const nlohmann::json& j);
    nlohmann::ordered_json toJson() const;
    // "id: <id>, label: <label>, type: <type>".
    std::string toString() const;
    // From a device entry of the media library (kind "audioinput"/"audiooutput").
    static AudioDevice fromMediaDeviceInfo(const std::string& id, const std::string& label, const std::string& kind);
    static AudioDevice fromEndpoint(const webrtc::AudioEndpoint& e);
};

} // namespace tvy
