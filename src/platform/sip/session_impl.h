#pragma once

// A call of the user agent, shared by the files that implement it: its
// INVITE, ACK, CANCEL and BYE (session.cpp), what its modification needs of
// it and its refresh by UPDATE (session_modify.cpp), REFER and NOTIFY
// (session_refer.cpp). Its small parts are the dialog's identity and
// requests (dialog.h), the answers to our INVITE (invite_answers.h) with
// their ACKs (invite_acks.h), the retransmission of our 2xx
// (answer_retransmitter.h), the session timer (session_timer.h), the INFO
// queue (info_queue.h), the two sides of a REFER (refer_parts.h) and the
// modification by re-INVITE with hold and glare (session_modifier.h); the
// parts that act of their own accord see the session through a host
// (session_host.h and their own).
//
// Lifetime: the application may keep a session after the user agent is
// gone. Every timer and callback that reaches the agent goes through a weak
// session or the agent's `alive`, and the agent's destructor detaches every
// session. A part's timers stop with the part, which dies with its session;
// a part's callback that may end the session holds it while it runs.

#include "platform/async/clock.h"
#include "platform/sip/answer_retransmitter.h"
#include "platform/sip/dialog.h"
#include "platform/sip/info_queue.h"
#include "platform/sip/invite_acks.h"
#include "platform/sip/invite_answers.h"
#include "platform/sip/refer_parts.h"
#include "platform/sip/session_modifier.h"
#include "platform/sip/session_timer.h"
#include "platform/sip/user_agent_impl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy::sip {

// RFC 3261 timer values: T1 (round-trip estimate) and T2 (the cap of the
// retransmission interval of a 2xx).
inline constexpr Millis kT1{500};
inline constexpr Millis kT2{4000};

class SessionImpl final : public Session, private SessionModifier::Host, private InviteAnswers::Host {
public:
    // Calling: our INVITE waits for its final answer; Ringing: the far side's
    // waits for ours, WaitingAck: for the ACK of our 2xx.
    enum class Phase { New, Calling, Ringing, WaitingAck, Confirmed, Terminated };

    SessionImpl(UserAgent::Impl* ua, Direction dir);
    ~SessionImpl() override;

    // ---- Session
    std::string id() const override { return dialog_.callId + dialog_.localTag; }
    Direction direction() const override { return dir_; }
    CallState state() const override { return state_; }
    bool isEstablished() const override { return phase_ == Phase::Confirmed; }
    bool isEnded() const override { return phase_ == Phase::Terminated; }
    const Message& initialRequest() const override { return initial_; }
    std::string callId() const override { return dialog_.callId; }
    std::string localTag() const override { return dialog_.localTag; }
    std::string remoteTag() const override { return dialog_.route.remoteTag; }
    NameAddr localIdentity() const override { return dialog_.localUri; }
    NameAddr remoteIdentity() const override { return dialog_.remoteUri; }
    HoldState isOnHold() const override { return modifier_.holdState(); }
    bool isMuted() const override { return muted_; }
    MediaHandler* media() const override { return media_.get(); }
    std::shared_ptr<Session> replacedSession() const override { return replaced_.lock(); }

    void answer(const CallOptions& options) override;
    void terminate(int status, const std::string& reason) override;
    bool hold(std::function<void()> answered) override;
    bool unhold(std::function<void()> answered) override;
    void mute(bool audio) override;
    void unmute(bool audio) override;
    std::shared_ptr<ReferSubscriber> refer(const std::string& target, const ReferOptions& options) override;
    bool sendInfo(const std::string& contentType, const std::string& body,
                  const std::vector<std::string>& extraHeaders) override;
    bool sendDtmf(const std::string& tones, DtmfMode mode) override;
    bool sendUpdate() override;

    // ---- from the agent (session.cpp)
    std::string key() const { return dialog_.callId + "/" + dialog_.localTag; }
    void startOutgoing(const std::string& target, const CallOptions& options);
    void startIncoming(const Message& invite, std::weak_ptr<SessionImpl> replaced);
    void onAck(const Message& ack);
    void onCancel(const Message& cancel);
    void onRequest(const Message& req);
    // The transport is back after a loss.
    void onReconnected();
    // The agent is going away: stop everything, forget it.
    void detach();

private:
    friend struct UserAgent::Impl;

    bool gone() const override { return ua_ == nullptr || uaAlive_.expired(); }
    std::shared_ptr<SessionImpl> shared() { return std::static_pointer_cast<SessionImpl>(shared_from_this()); }
    std::weak_ptr<SessionImpl> weak() { return shared(); }
    std::function<std::uint32_t()> nextSeq();

    // session.cpp
    Task<void> sendInitialInvite();
    Task<void> doAnswer();
    void attachMedia();
    // Our 2xx got no ACK in time: the call ends with BYE.
    void onAckTimeout();
    void sendInfoNow(const InfoQueue::Info& info);
    void sendBye(const DialogRoute* route = nullptr, std::optional<std::uint32_t> cseq = std::nullopt);
    void emit(CallState s, Originator o, Cause c);
    void emitEvent(const CallStateEvent& e);
    void finish(CallState s, Originator o, Cause c) override;

    // session_modify.cpp: SessionHost and SessionModifier::Host
    std::shared_ptr<void> keepAlive() override { return shared(); }
    bool confirmed() const override { return phase_ == Phase::Confirmed; }
    bool ended() const override { return phase_ == Phase::Terminated; }
    std::int64_t configuredSessionExpires() const override;
    Message reinvite() override;
    void send(const Message& req, std::function<void(const Message&)> onResponse) override;
    void ack(std::uint32_t cseq) override;
    void respond(const Message& req, int status, const char* reason, std::function<void(Message&)> extra) override;
    void accept(const Message& req, const std::function<void(Message&)>& fill, bool answerInAck) override;
    void reofferArrived(const Message& req) override;
    void report(CallState s, Originator o, Cause c) override { emit(s, o, std::move(c)); }
    void dialogLost(const Message& answer) override;

    // InviteAnswers::Host, besides SessionHost
    bool calling() const override { return phase_ == Phase::Calling; }
    std::uint32_t inviteSeq() const override { return inviteSeq_; }
    void confirm() override { phase_ = Phase::Confirmed; }
    void cancelInvite() override { ua_->transactions.cancel(inviteTx_); }
    void reoffer() override { modifier_.startRefresh(); }

    // session_refer.cpp
    void onNotify(const Message& req);
    void onRefer(const Message& req);

    UserAgent::Impl* ua_;
    std::weak_ptr<int> uaAlive_;
    Direction dir_;
    Phase phase_ = Phase::New;
    CallState state_ = CallState::Initiation;
    Message initial_;
    Dialog dialog_;
    std::string inviteBranch_;
    std::uint32_t inviteSeq_ = 0;
    std::unique_ptr<MediaHandler> media_;
    CallOptions options_;
    std::shared_ptr<ClientTx> inviteTx_;
    std::weak_ptr<SessionImpl> replaced_;
    bool answering_ = false, byeAfterAck_ = false, muted_ = false;

    // Incoming: an INVITE without SDP is answered with our offer, and the
    // answer comes in the ACK.
    bool lateOffer_ = false;
    bool awaitingAckAnswer_ = false;
    // Our 2xx to an INVITE (initial or re-INVITE), sent again until its ACK.
    AnswerRetransmitter answer2xx_;

    SessionTimer sessionTimer_;
    SessionModifier modifier_;
    // Outgoing: the answers to our INVITE.
    InviteAnswers answers_;

    ReferSubscriptions referSubs_;
    InfoQueue infos_;
};

} // namespace tvy::sip
