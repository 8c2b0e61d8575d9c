/*
 * Converts audio devices between the stored JSON form, the media library's entries and a readable
 * text. Input that does not fit gives default fields instead of an error, so a damaged setting
 * still yields a usable value.
 */
#include "services/audio/audio_device.h"

#include "platform/webrtc/device_monitor.h"

namespace tvy {

const char* name(AudioDeviceType t)
{
    switch (t) {
    case AudioDeviceType::input: return "input";
    case AudioDeviceType::output: return "output";
    case AudioDeviceType::unknown: return "unknown";
    }
    // Reached when the value is outside the enum, for example after a cast from an integer.
    return "unknown";
}

// Fields are judged one by one: {"id": 5, "type": 1} gives an empty id and an output device. Input
// that is no object gives the default device.
AudioDevice AudioDevice::fromJson(const nlohmann::json& j)
{
    AudioDevice d;
    if (!j.is_object())
        return d;
    if (auto it = j.find("id"); it != j.end() && it->is_string())
        d.id = it->get<std::string>();
    if (auto it = j.find("label"); it != j.end() && it->is_string())
        d.label = it->get<std::string>();
    if (auto it = j.find("type"); it != j.end() && it->is_number_integer()) {
        int i = it->get<int>();
        d.type = i == 0 ? AudioDeviceType::input : i == 1 ? AudioDeviceType::output : AudioDeviceType::unknown;
    }
    return d;
}

nlohmann::ordered_json AudioDevice::toJson() const
{
    nlohmann::ordered_json j;
    j["id"] = id;
    j["label"] = label;
    // The enum's position is what gets stored, so reordering the enumerators would change the
    // meaning of saved settings. Unknown is written as 2, which fromJson reads back as unknown.
    j["type"] = static_cast<int>(type);
    return j;
}

std::string AudioDevice::toString() const
{
    return "id: " + id + ", label: " + label + ", type: " + name(type);
}

AudioDevice AudioDevice::fromMediaDeviceInfo(const std::string& id, const std::string& label, const std::string& kind)
{
    // Other kinds, such as "videoinput", become unknown.
    AudioDeviceType t = kind == "audioinput"    ? AudioDeviceType::input
                        : kind == "audiooutput" ? AudioDeviceType::output
                                                : AudioDeviceType::unknown;
    return {id, label, t};
}

AudioDevice AudioDevice::fromEndpoint(const webrtc::AudioEndpoint& e)
{
    return {e.id, e.label, e.isInput ? AudioDeviceType::input : AudioDeviceType::output};
}

} // namespace tvy
