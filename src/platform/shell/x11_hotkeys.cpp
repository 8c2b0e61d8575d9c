/*
 * Grabs key combinations on the root window of the display's default screen and calls the handler
 * registered for a combination when its press is reported. connect() opens the connection and
 * picks the root; the constructor then works out the Num Lock mask, which grabbing, releasing and
 * matching share. grabs_ keeps the live registrations by identifier, and readEvents() compares key
 * presses with it. It runs when the socket notifier fires, and once more from the event loop after
 * grab() has waited for replies.
 */
#include "platform/shell/x11_hotkeys.h"

#include "platform/shell/physical_keys.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <stdexcept>

namespace tvy::shell {

namespace {

constexpr std::uint32_t kNumLockKeysym = 0xff7f; // XK_Num_Lock

// Control and shift are the modifiers taken from a HotKey; with neither the result is 0 and the
// bare key is grabbed.
std::uint16_t modifiersOf(const HotKey& key)
{
    return std::uint16_t((key.control ? xmod::control : 0) | (key.shift ? xmod::shift : 0));
}

} // namespace

std::unique_ptr<X11GlobalHotkeys> X11GlobalHotkeys::connect(std::string* why)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect gives a connection object even on failure, so the error is asked for separately
    // and the object still has to be disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        if (why)
            *why = "no connection to the X server";
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The preferred screen comes as an index, but the setup offers its screens through an iterator
    // only. rem counts the screens left, so it is 0 when the index lies past the last one.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        if (why)
            *why = "the X server has no such screen";
        return nullptr;
    }
    return std::unique_ptr<X11GlobalHotkeys>(new X11GlobalHotkeys(c, it.data->root));
}

X11GlobalHotkeys::X11GlobalHotkeys(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root)
{
    // Needed before the first grab, since the masks grabbed are built from it.
    numLockMask_ = findNumLockMask();
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
}

X11GlobalHotkeys::~X11GlobalHotkeys()
{
    // The notifier watches the connection's descriptor, which xcb_disconnect closes, so it has to
    // go first.
    delete notifier_;
    // The server drops the connection's grabs with it.
    xcb_disconnect(connection_);
}

std::uint16_t X11GlobalHotkeys::findNumLockMask()
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::vector<std::uint8_t> numLockCodes;
    if (auto* map = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, std::uint8_t(first), std::uint8_t(count)), nullptr)) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int perCode = map->keysyms_per_keycode;
        // The reply is a flat table with perCode keysyms for each key code, starting at the lowest
        // one: with first = 8 and perCode = 7, key code 10 has entries 14 to 20.
        for (int code = 0; code < count; ++code)
            for (int i = 0; i < perCode; ++i)
                if (syms[code * perCode + i] == kNumLockKeysym)
                    numLockCodes.push_back(std::uint8_t(first + code));
        std::free(map);
    }
    std::uint16_t mask = 0;
    if (auto* mods = xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr)) {
        const std::uint8_t* codes = xcb_get_modifier_mapping_keycodes(mods);
        const int per = mods->keycodes_per_modifier;
        // The modifier mapping has eight rows, one per modifier bit, of `per` key codes each.
        // Without a reply the mask stays 0.
        mask = modifierMaskOf(std::vector<std::uint8_t>(codes, codes + 8 * per), per, numLockCodes);
        std::free(mods);
    }
    return mask;
}

bool X11GlobalHotkeys::grab(std::uint8_t keyCode, std::uint16_t modifiers)
{
    // The requests all go out before the first check, so the server can work on them together
    // instead of one round trip each.
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t mask : grabMasks(modifiers, numLockMask_))
        cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, mask, keyCode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    bool ok = true;
    // The loop goes on after a refusal, because each error belongs to the caller and must be
    // freed.
    for (auto cookie : cookies)
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            ok = false;
            std::free(error);
        }
    if (!ok)
        ungrab(keyCode, modifiers);
    drainSoon();
    return ok;
}

void X11GlobalHotkeys::ungrab(std::uint8_t keyCode, std::uint16_t modifiers)
{
    for (std::uint16_t mask : grabMasks(modifiers, numLockMask_))
        xcb_ungrab_key(connection_, keyCode, root_, mask);
    // Nothing waits for an answer here, so without the flush the releases could stay in the output
    // buffer.
    xcb_flush(connection_);
}

// Waiting for a reply may have read events off the socket into the
// connection's queue, where the notifier does not see them.
void X11GlobalHotkeys::drainSoon()
{
    QMetaObject::invokeMethod(this, [this] { readEvents(); }, Qt::QueuedConnection);
}

Task<void> X11GlobalHotkeys::unregisterAll()
{
    for (const auto& [id, g] : grabs_)
        ungrab(g.keyCode, g.modifiers);
    grabs_.clear();
    co_return;
}

Task<void> X11GlobalHotkeys::registerHotKey(const HotKey& key, Handler onPressed)
{
    const auto keyCode = x11KeyCode(key.usage);
    if (!keyCode)
        throw std::invalid_argument("no physical key for usage " + std::to_string(key.usage));
    // An xcb connection never recovers from an error, so later registrations on this object fail
    // here too.
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("the connection to the X server is lost");
    const std::uint16_t modifiers = modifiersOf(key);
    // The same combination under another registration is taken over.
    for (auto it = grabs_.begin(); it != grabs_.end();)
        if (it->second.keyCode == *keyCode && it->second.modifiers == modifiers) {
            // readEvents() calls the handler of every matching entry, so an old entry left in
            // place would fire along with the new one.
            ungrab(it->second.keyCode, it->second.modifiers);
            it = grabs_.erase(it);
        } else {
            ++it;
        }
    if (!grab(*keyCode, modifiers))
        throw std::runtime_error("the key combination is held by another program");
    grabs_[key.identifier] = Grab{*keyCode, modifiers, std::move(onPressed)};
    co_return;
}

Task<void> X11GlobalHotkeys::unregisterHotKey(const HotKey& key)
{
    const auto it = grabs_.find(key.identifier);
    if (it == grabs_.end())
        co_return;
    // Copied because erasing invalidates the iterator; with the entry gone, the loop below meets
    // other registrations only.
    const Grab g = it->second;
    grabs_.erase(it);
    // Another registration may hold the same combination.
    for (const auto& [id, other] : grabs_)
        if (other.keyCode == g.keyCode && other.modifiers == g.modifiers)
            co_return;
    ungrab(g.keyCode, g.modifiers);
    co_return;
}

void X11GlobalHotkeys::readEvents()
{
    std::vector<Handler> pressed;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit of response_type marks events sent by another client and is masked off to
        // get the type.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
            // Handlers are copied out, so they stay valid even when one of them changes grabs_.
            for (const auto& [id, g] : grabs_)
                if (g.keyCode == press->detail && sameCombination(press->state, g.modifiers, numLockMask_))
                    pressed.push_back(g.onPressed);
        }
        std::free(event);
    }
    // Called after the loop: a handler may register or unregister keys.
    for (const auto& handler : pressed)
        if (handler)
            handler();
}

} // namespace tvy::shell
