#pragma once

// The desktop's system-wide keys as a test drives them: what is registered,
// a press of a registered key, and refusals on demand.

#include "platform/shell/global_hotkeys.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace tvy::test {

class FakeGlobalHotkeys final : public shell::GlobalHotkeys {
public:
    struct Registered {
        shell::HotKey key;
        Handler onPressed;
    };
    Task<void> unregisterAll() override
    {
        ++clears;
        if (failClear)
            throw std::runtime_error("refused");
        registered.clear();
        co_return;
    }
    Task<void> registerHotKey(const shell::HotKey& key, Handler onPressed) override
    {
        if (failRegister)
            throw std::runtime_error("the key combination is held by another program");
        identifiers.push_back(key.identifier);
        registered[key.identifier] = Registered{key, std::move(onPressed)};
        co_return;
    }
    Task<void> unregisterHotKey(const shell::HotKey& key) override
    {
        registered.erase(key.identifier);
        co_return;
    }
    // Presses Ctrl+Shift+key; false when nothing is registered for it.
    bool press(std::uint32_t usage)
    {
        for (auto& [id, r] : registered)
            if (r.key.usage == usage && r.key.control && r.key.shift) {
                auto handler = r.onPressed;
                handler();
                return true;
            }
        return false;
    }
    std::vector<std::uint32_t> usages() const
    {
        std::vector<std::uint32_t> u;
        for (const auto& [id, r] : registered)
            u.push_back(r.key.usage);
        std::sort(u.begin(), u.end());
        return u;
    }

    std::map<std::string, Registered> registered;
    std::vector<std::string> identifiers; // of every registration
    int clears = 0;
    bool failClear = false;
    bool failRegister = false;
};

} // namespace tvy::test
