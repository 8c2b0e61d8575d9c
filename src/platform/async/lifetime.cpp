#include "platform/async/lifetime.h"

#include <optional>

namespace tvy {

namespace detail {

namespace {
struct RequestStop {
    std::stop_source target;
    void operator()() noexcept { target.request_stop(); }
};
} // namespace

// The token of a bound coroutine whose caller had a token of its own: stopped
// by either.
struct OwnerLink {
    std::stop_source joined;
    std::optional<std::stop_callback<RequestStop>> fromCaller;
    std::optional<std::stop_callback<RequestStop>> fromOwner;
};

bool ownerEnded(const LifetimeState& owner) noexcept { return owner.ended.load(std::memory_order_acquire); }

void OwnerLinkDeleter::operator()(OwnerLink* link) const noexcept { delete link; }

void PromiseBase::bindToOwner(std::shared_ptr<LifetimeState> state)
{
    owner = std::move(state);
    if (!stopToken.stop_possible()) {
        stopToken = owner->stop.get_token();
        return;
    }
    ownerLink.reset(new OwnerLink);
    // A callback whose token is already stopped runs at once: the joined
    // token is then stopped from the start.
    ownerLink->fromCaller.emplace(stopToken, RequestStop{ownerLink->joined});
    ownerLink->fromOwner.emplace(owner->stop.get_token(), RequestStop{ownerLink->joined});
    stopToken = ownerLink->joined.get_token();
}

} // namespace detail

void Lifetime::end() noexcept
{
    auto& state = *ref_.state_;
    if (state.ended.exchange(true, std::memory_order_acq_rel))
        return;
    // Wakes what the bound coroutines wait for; each resumes from its own
    // thread's event loop and ends with Cancelled.
    state.stop.request_stop();
}

} // namespace tvy
