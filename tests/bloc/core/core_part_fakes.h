/*
 * Gives tests scripted answers for the update and audio ports and keeps a trace of what was asked
 * of them. A test sets the fields first; each coroutine reads them when its body runs, so a change
 * between two calls affects the second. Version answers are handed out in queue order, and the
 * audio side holds on to the change listener so that a test can fire it by hand. Nothing here
 * waits on a clock, so delays seen in a test come from the part under test.
 */
#pragma once

// In-memory version checks and audio devices for the main-window
// controller's part tests.

#include "bloc/core/audio_device_choice.h"
#include "bloc/core/core_audio_ports.h"
#include "bloc/core/core_update_ports.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tvy::test {

struct Updates : CoreUpdates {
    std::deque<NewVersionSeverity> answers;
    bool fail = false;
    int checks = 0;
    std::vector<std::string> installs;
    Task<NewVersionSeverity> checkVersion() override
    {
        ++checks;
        // The check is counted before it fails, and a failing check leaves the queued answers in
        // place. With an empty queue the caller gets a default-made severity.
        if (fail)
            throw std::runtime_error("offline");
        NewVersionSeverity a;
        if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        }
        co_return a;
    }
    Task<std::string> download(std::string version, std::function<void(double)> progress) override
    {
        // Progress is reported before the failure is raised, so even a failing download calls back
        // once; the callback must not be empty.
        progress(0.5);
        if (fail)
            throw std::runtime_error("the signature does not hold");
        co_return "/cache/" + version;
    }
    Task<void> cancelDownload() override { co_return; }
    Task<void> deleteDownloadedFile() override { co_return; }
    Task<void> runInstallerAndExit(std::string path) override
    {
        installs.push_back(path);
        co_return;
    }
};

inline AudioDevice mic(std::string id, std::string label) { return {std::move(id), std::move(label), AudioDeviceType::input}; }
inline AudioDevice spk(std::string id, std::string label) { return {std::move(id), std::move(label), AudioDeviceType::output}; }

struct Audio : CoreAudioDevices {
    std::vector<AudioDevice> inputs, outputs;
    std::optional<AudioDevice> defaultInput, defaultOutput;
    // Counts input list reads; output and default reads leave it alone.
    int reads = 0;
    std::function<void()> onChange;
    // Inputs and outputs share one list in call order, refused choices included.
    std::vector<AudioDevice> selections;
    // The media engine refuses every choice.
    bool refuse = false;
    void addListener(std::function<void()> f) override { onChange = std::move(f); }
    void removeListener() override { onChange = {}; }
    Task<Devices> getInputDevices() override
    {
        ++reads;
        co_return inputs;
    }
    Task<Devices> getOutputDevices() override { co_return outputs; }
    Task<std::optional<AudioDevice>> getDefaultInputDevice() override { co_return defaultInput; }
    Task<std::optional<AudioDevice>> getDefaultOutputDevice() override { co_return defaultOutput; }
    // Availability is judged by the inputs alone: clearing them makes audio missing even while
    // outputs remain.
    Task<bool> checkAudioDevicesAreAvailable() override { co_return !inputs.empty(); }
    Task<bool> hasSystemAudioDevices() override { co_return !inputs.empty(); }
    Task<bool> setInputDevice(AudioDevice d) override
    {
        selections.push_back(d);
        co_return !refuse;
    }
    Task<bool> setOutputDevice(AudioDevice d) override
    {
        selections.push_back(d);
        co_return !refuse;
    }
    Task<void> setSettings(const Settings&) override { co_return; }
};

} // namespace tvy::test
