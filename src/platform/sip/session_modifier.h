#pragma once

// A session's modification by re-INVITE: hold and unhold, the target refresh
// after a reconnection, 491 glare (RFC 3261 14.1), and the far side's
// re-INVITE and UPDATE. It keeps whether each side holds the call.
//
// A change that the far side refuses leaves the session as it was: its
// view, and our media, which takes the refused offer back (so that the far
// side's next offer can be answered). Our hold follows what the agent asked:
// a call held here stays silent both ways, a call taken off hold sends
// again. The change is reported (Hold, Unhold) only once the far side has
// accepted it. One offer is open at a time
// in each direction: a change asked for meanwhile is refused, a target
// refresh waits for it. A re-INVITE that gets a provisional answer and
// nothing more is cancelled by the transaction layer after 64*T1 and counts
// as refused, so that it never blocks the next change for long.

#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/sip/media_handler.h"
#include "platform/sip/message.h"
#include "platform/sip/session_host.h"
#include "platform/sip/session_timer.h"
#include "platform/sip/user_agent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tvy::sip {

class SessionModifier {
public:
    // What the modifier needs of its session, besides what every part may ask.
    class Host : public SessionHost {
    public:
        // A new re-INVITE of the dialog (next CSeq) with our Contact.
        virtual Message reinvite() = 0;
        // Sends a request of the dialog; its answers come while the session lives.
        virtual void send(const Message& req, std::function<void(const Message&)> onResponse) = 0;
        virtual void ack(std::uint32_t cseq) = 0;
        virtual void respond(const Message& req, int status, const char* reason,
                             std::function<void(Message&)> extra = {}) = 0;
        // Our 200 with our Contact, after `fill`: to a re-INVITE it goes again
        // until its ACK, which carries the answer when `answerInAck`.
        virtual void accept(const Message& req, const std::function<void(Message&)>& fill, bool answerInAck) = 0;
        // The far side's re-INVITE or UPDATE arrived: the listeners hear of a
        // re-INVITE, and the far side's Contact is its target now.
        virtual void reofferArrived(const Message& req) = 0;
        // The far side no longer knows the dialog, or the call has no media
        // left: BYE, and the call ends.
        virtual void dialogLost(const Message& answer) = 0;
    };

    // `ownsCallId`: our side made the dialog, and waits the longer after a glare.
    SessionModifier(Host& host, SessionTimer& timer, bool ownsCallId);

    bool hold(std::function<void()> answered = {});
    bool unhold(std::function<void()> answered = {});
    // A new offer of what we have, once no offer is open (with an ICE restart
    // when asked).
    void refreshTarget(bool iceRestart);
    // A new offer now: the final answer differs from the early one we took.
    void startRefresh() { start({Change::Refresh, {}, 0, false}); }
    Task<void> onReoffer(Message req);

    HoldState holdState() const { return {localHold_, remoteHold_}; }
    // The far side's initial offer held the call.
    void setRemoteHold(bool held) { remoteHold_ = held; }
    // The session is over: the timer stops, the change in hand is dropped
    // and its owner's callback (if any) returned, to call once it is safe.
    std::function<void()> stop();

private:
    enum class Change { Hold, Unhold, Refresh };
    struct Modification {
        Change kind = Change::Refresh;
        std::function<void()> answered;
        int glareRetries = 0;
        bool iceRestart = false;
        bool restarted = false; // its offer brought the media a new transport
    };
    // One re-INVITE of a modification and what became of it.
    struct Round {
        bool settled = false; // its first final answer came (or was made here)
        bool gaveUp = false;  // settled by our own time-out: it was cancelled
        bool refreshed = false;
    };

    bool busy() const { return mod_ || reofferInFlight_ || remoteReofferInFlight_; }
    void start(Modification m);
    Task<void> send();
    void onResponse(const Message& r, const std::shared_ptr<Round>& round);
    void retry();
    Task<void> afterAccepted(Message r);
    // Our offer was refused: the media takes it back.
    Task<void> withdrawOffer();
    void end();
    void runWantedRefresh();
    // Our 200 to the far side's request, with our offer or answer `sdp`.
    void accept(const Message& req, const std::string& sdp, bool answerInAck);

    Host& host_;
    SessionTimer& timer_;
    bool ownsCallId_;
    bool localHold_ = false, remoteHold_ = false;
    // The change in hand (sent, or waiting to be sent again after a 491), and
    // whether our re-INVITE or the far side's offer is open.
    std::optional<Modification> mod_;
    bool reofferInFlight_ = false, remoteReofferInFlight_ = false;
    bool refreshWanted_ = false, refreshIceRestart_ = false;
    Timer glareTimer_;
};

} // namespace tvy::sip
