// Files dragged from another program, as a file manager drags them: the
// desktop's side of an XDND (version 5) exchange over the X server. Enter
// and position go to the window under the point until it accepts; the drop
// follows, and the list of files is handed over through the "XdndSelection"
// when the target asks for it.
#include "support/program/program_harness.h"

#include <QElapsedTimer>
#include <QUrl>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace tvy::test::program {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

class XdndSource {
public:
    XdndSource(const QString& display, QByteArray uriList) : uriList_(std::move(uriList))
    {
        c_ = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        aware_ = atom("XdndAware");
        enter_ = atom("XdndEnter");
        position_ = atom("XdndPosition");
        status_ = atom("XdndStatus");
        drop_ = atom("XdndDrop");
        finished_ = atom("XdndFinished");
        leave_ = atom("XdndLeave");
        selection_ = atom("XdndSelection");
        copy_ = atom("XdndActionCopy");
        uriType_ = atom("text/uri-list");
        targets_ = atom("TARGETS");
        window_ = xcb_generate_id(c_);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        ok_ = true;
    }
    ~XdndSource()
    {
        if (ok_)
            xcb_destroy_window(c_, window_);
        xcb_disconnect(c_);
    }

    std::string drop(QPoint at, std::chrono::milliseconds timeout)
    {
        if (!ok_)
            return "no connection to the X server";
        clock_.start();
        timeout_ = timeout;
        if (!takeSelection())
            return "the XdndSelection could not be taken";
        const auto [target, version] = awareWindowAt(at);
        if (target == XCB_WINDOW_NONE)
            return "no window that takes drops lies under the point";
        target_ = target;
        send(enter_, {window_, std::uint32_t(version) << 24, uriType_, XCB_ATOM_NONE, XCB_ATOM_NONE});
        // A target may refuse the first positions while it sets up; each
        // answer lets the next position go.
        bool accepted = false;
        for (int i = 0; i < 20 && !accepted; ++i) {
            const std::uint32_t x = std::uint32_t(at.x() + (i % 2)), y = std::uint32_t(at.y());
            send(position_, {window_, 0, (x << 16) | y, time_, copy_});
            const auto answer = waitForMessage(status_);
            if (!answer) {
                send(leave_, {window_, 0, 0, 0, 0});
                return "the target did not answer a position";
            }
            accepted = (answer->data.data32[1] & 1) != 0;
        }
        if (!accepted) {
            send(leave_, {window_, 0, 0, 0, 0});
            return "the target refused the files";
        }
        send(drop_, {window_, 0, time_, 0, 0});
        const auto finished = waitForMessage(finished_);
        if (!finished)
            return "the target never finished the drop";
        if (version >= 5 && (finished->data.data32[1] & 1) == 0)
            return "the target finished the drop without taking it";
        return {};
    }

private:
    xcb_atom_t atom(const char* name)
    {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A server time for the selection: what an empty property change on our
    // own window is stamped with. (A selection owned "now" would be newer
    // than any conversion the target asks for.)
    bool takeSelection()
    {
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
        xcb_flush(c_);
        const auto stamp = waitFor([](const xcb_generic_event_t* e) {
            return (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        });
        if (!stamp)
            return false;
        time_ = reinterpret_cast<const xcb_property_notify_event_t*>(stamp.get())->time;
        xcb_set_selection_owner(c_, window_, selection_, time_);
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr));
        return owner && owner->owner == window_;
    }

    // The innermost window under the point that says it takes drops, and
    // the protocol version it speaks.
    std::pair<xcb_window_t, int> awareWindowAt(QPoint at)
    {
        xcb_window_t parent = root_;
        for (int depth = 0; depth < 16; ++depth) {
            Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
                c_, xcb_translate_coordinates(c_, root_, parent, std::int16_t(at.x()), std::int16_t(at.y())),
                nullptr));
            if (!t || t->child == XCB_WINDOW_NONE)
                return {XCB_WINDOW_NONE, 0};
            Reply<xcb_get_property_reply_t> p(xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, t->child, aware_, XCB_ATOM_ATOM, 0, 1), nullptr));
            if (p && p->type == XCB_ATOM_ATOM && xcb_get_property_value_length(p.get()) >= 4) {
                const int version = int(*static_cast<const std::uint32_t*>(xcb_get_property_value(p.get())));
                return {t->child, std::min(version, 5)};
            }
            parent = t->child;
        }
        return {XCB_WINDOW_NONE, 0};
    }

    void send(xcb_atom_t type, std::array<std::uint32_t, 5> data)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target_;
        event.type = type;
        std::memcpy(event.data.data32, data.data(), sizeof(event.data.data32));
        xcb_send_event(c_, 0, target_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }

    std::optional<xcb_client_message_event_t> waitForMessage(xcb_atom_t type)
    {
        const auto e = waitFor([&](const xcb_generic_event_t* e) {
            return (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                   reinterpret_cast<const xcb_client_message_event_t*>(e)->type == type;
        });
        if (!e)
            return std::nullopt;
        return *reinterpret_cast<const xcb_client_message_event_t*>(e.get());
    }

    // The target reads the files whenever it wants them: while the drag is
    // over it as well as at the drop.
    void answer(const xcb_selection_request_event_t& request)
    {
        xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.selection != selection_) {
            property = XCB_ATOM_NONE;
        } else if (request.target == uriType_) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, uriType_, 8,
                                std::uint32_t(uriList_.size()), uriList_.constData());
        } else if (request.target == targets_) {
            const xcb_atom_t offered[] = {targets_, uriType_};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
        } else {
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(c_);
    }

    template <typename Match>
    Reply<xcb_generic_event_t> waitFor(Match match)
    {
        const int fd = xcb_get_file_descriptor(c_);
        while (clock_.elapsed() < timeout_.count()) {
            while (Reply<xcb_generic_event_t> e{xcb_poll_for_event(c_)}) {
                if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<const xcb_selection_request_event_t*>(e.get()));
                else if (match(e.get()))
                    return e;
            }
            if (xcb_connection_has_error(c_))
                return nullptr;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 50);
        }
        return nullptr;
    }

    QByteArray uriList_;
    xcb_connection_t* c_ = nullptr;
    bool ok_ = false;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_window_t target_ = XCB_WINDOW_NONE;
    xcb_timestamp_t time_ = XCB_CURRENT_TIME;
    xcb_atom_t aware_ = XCB_ATOM_NONE, enter_ = XCB_ATOM_NONE, position_ = XCB_ATOM_NONE, status_ = XCB_ATOM_NONE,
               drop_ = XCB_ATOM_NONE, finished_ = XCB_ATOM_NONE, leave_ = XCB_ATOM_NONE, selection_ = XCB_ATOM_NONE,
               copy_ = XCB_ATOM_NONE, uriType_ = XCB_ATOM_NONE, targets_ = XCB_ATOM_NONE;
    QElapsedTimer clock_;
    std::chrono::milliseconds timeout_{0};
};

} // namespace

std::string Desktop::dropFiles(QPoint at, const QStringList& paths, std::chrono::milliseconds timeout)
{
    QByteArray uriList;
    for (const QString& path : paths)
        uriList += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    XdndSource source(display_, uriList);
    return source.drop(at, timeout);
}

} // namespace tvy::test::program
