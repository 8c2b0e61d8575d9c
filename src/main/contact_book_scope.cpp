#include "main/contact_book_scope.h"

#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/contact_book/contact_book_calls.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/contact_book/contact_book_repository.h"

namespace tvy {

ContactBookScope::ContactBookScope(UserRepository& users, ContactBookRepository& contactBook)
    : repository_(contactBook), bloc_(makeBloc<ContactBookBloc>(users, contactBook))
{
    calls_ = std::make_unique<ContactBookCalls>(ContactBookCalls::Port{
        [this] { return voip_ ? int(voip_->state().calls.size()) : 0; },
        [this] {
            const auto& active = voip_ ? voip_->state().activeCall : std::nullopt;
            return active && active->extendedStatus == ExtendedCallStatuses::progress;
        },
        [this](const std::string& number, const std::string& clientId) {
            if (!voip_ || voip_->isClosed())
                return;
            CallTheNumberVoipEvent event;
            event.number = number;
            event.clientId = clientId;
            event.callType = ExtendedCallTypes::outgoing;
            voip_->add(event);
        },
        [this](const std::string& number) {
            if (!voip_ || voip_->isClosed())
                return;
            BlindTransferVoipEvent event;
            event.number = number;
            voip_->add(event);
        }});
    // Every loaded state is news for the engine.
    QObject::connect(bloc_.get(), &BlocBase::stateChanged, bloc_.get(), [this] {
        if (bloc_->status() != ContactBookBloc::Status::Loaded)
            return;
        const auto listeners = loadedListeners_; // a listener may unsubscribe
        for (const auto& listener : listeners)
            if (listener)
                listener();
    });
    bloc_->load();
}

ContactBookScope::~ContactBookScope() = default;

void ContactBookScope::attach(VoIPBloc& voip)
{
    voip_ = &voip;
    QObject::connect(&voip, &BlocBase::stateChanged, calls_.get(), &ContactBookCalls::notifyChanged);
}

std::function<void()> ContactBookScope::subscribeLoaded(std::function<void()> onLoaded)
{
    loadedListeners_.push_back(std::move(onLoaded));
    auto it = std::prev(loadedListeners_.end());
    return [it] { *it = nullptr; };
}

Task<void> ContactBookScope::close()
{
    voip_ = nullptr;
    co_await bloc_->close();
    co_await repository_.dispose();
}

} // namespace tvy
