#pragma once

#include "platform/shell/global_hotkeys.h"

#include <QObject>

#include <map>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace tvy::shell {

// Key grabs on the root window over a connection of its own to the X
// server, read through a socket notifier on the main thread's loop.
class X11GlobalHotkeys final : public QObject, public GlobalHotkeys {
public:
    // None when the display cannot be reached (`why` says so).
    static std::unique_ptr<X11GlobalHotkeys> connect(std::string* why);
    ~X11GlobalHotkeys() override;

    Task<void> unregisterAll() override;
    Task<void> registerHotKey(const HotKey& key, Handler onPressed) override;
    Task<void> unregisterHotKey(const HotKey& key) override;

private:
    struct Grab {
        std::uint8_t keyCode;
        std::uint16_t modifiers;
        Handler onPressed;
    };
    X11GlobalHotkeys(xcb_connection_t* connection, std::uint32_t root);
    void readEvents();
    // Grabs or releases one combination in every lock state; false when the
    // server refused a grab (all of it is released again).
    bool grab(std::uint8_t keyCode, std::uint16_t modifiers);
    void ungrab(std::uint8_t keyCode, std::uint16_t modifiers);
    std::uint16_t findNumLockMask();
    void drainSoon();

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint16_t numLockMask_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    std::map<std::string, Grab> grabs_;
};

} // namespace tvy::shell
