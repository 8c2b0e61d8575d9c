#pragma once

// The audio endpoints of the sound server (PulseAudio or PipeWire's Pulse
// service), read through its own client library, with change notices on the
// main thread.

#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy::webrtc {

struct AudioEndpoint {
    std::string id;     // the sound server's name of the endpoint (what pulsesrc/pulsesink take)
    std::string label;  // display name
    bool isInput = false;
    bool isDefault = false;
    bool operator==(const AudioEndpoint&) const = default;
};

class DeviceMonitor {
public:
    static DeviceMonitor& instance();

    // Current endpoints of one direction, in the sound server's order.
    std::vector<AudioEndpoint> endpoints(bool inputs);
    // The sound server's default of one direction (none without endpoints).
    std::optional<AudioEndpoint> defaultEndpoint(bool inputs);
    // At least one input and one output.
    bool hasEndpoints();

    // Called on the main thread when an endpoint comes, goes or changes.
    int addChangeListener(std::function<void()> listener);
    void removeChangeListener(int id);

    // Opens the input (the default one for "") and closes it again: whether
    // a microphone can be captured right now.
    Task<bool> canOpenInput(std::string id);

    ~DeviceMonitor();

private:
    DeviceMonitor();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tvy::webrtc
