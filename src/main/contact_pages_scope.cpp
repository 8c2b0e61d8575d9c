#include "main/contact_pages_scope.h"

#include "bloc/bloc/bloc.h"
#include "bloc/contact_book/contact_book_bloc.h"
#include "bloc/contact_page/contact_pages.h"
#include "bloc/contact_page_client_action/contact_form_opener.h"
#include "bloc/contact_page_client_action/contact_page_client_action_factory.h"
#include "bloc/voip/voip_bloc.h"
#include "main/contact_book_scope.h"
#include "repositories/crm/mini_crm_repository.h"
#include "repositories/events/events_repository.h"
#include "repositories/repository_scope.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"

#include <algorithm>

namespace tvy {

// What the ports reach; cleared at close, so a page left open asks nothing.
struct ContactPagesScope::Ports {
    VoIPBloc* voip = nullptr;
    ContactBookBloc* book = nullptr;

    VoIPBloc* engine() const { return voip && !voip->isClosed() ? voip : nullptr; }
    ContactBookBloc* contactBook() const { return book && !book->isClosed() ? book : nullptr; }
};

ContactPagesScope::ContactPagesScope(RepositoryScope& r, ContactBookScope& contactBook, VoIPBloc& voip)
    : ports_(std::make_unique<Ports>(Ports{&voip, &contactBook.bloc()}))
{
    Ports* ports = ports_.get();
    auto& telephony = r.get<TelephonyDataStoreRepository>();
    engineOpener_ = std::make_unique<ContactFormOpener>(ContactFormOpener::Kind::Engine);
    // The book loads again from its first page, its spinner showing, and
    // lists a saved client under its new name.
    contactBookOpener_ = std::make_unique<ContactFormOpener>(ContactFormOpener::Kind::ContactBook, [ports] {
        if (auto* b = ports->contactBook())
            b->load(true);
    });
    forms_ = std::make_unique<ContactPageClientActionFactory>(
        r.get<MiniCrmRepository>(), r.get<EventsRepository>(), r.get<UserRepository>(),
        ContactFormServices{
            .telephony = &telephony,
            .setClientNameToCall =
                [ports](const std::string& number, const std::string& name) {
                    if (auto* v = ports->engine())
                        v->add(SetClientNameToCallVoIPEvent{{}, number, name});
                },
            .reloadContactBook =
                [ports] {
                    if (auto* b = ports->contactBook())
                        b->add(ContactBookLoadEvent{true, 1, SharedList<ClientsData>(ClientsData::empty()), {}, {}});
                }});
    ContactPages::Port port;
    port.callCount = [ports] { return ports->engine() ? int(ports->engine()->state().calls.size()) : 0; };
    port.call = [ports](const std::string& number) {
        if (auto* v = ports->engine())
            v->add(CallTheNumberVoipEvent{{}, number, "", ExtendedCallTypes::outgoing, std::nullopt});
    };
    port.callClient = [ports](const Client& client, const std::string& number) {
        if (auto* v = ports->engine())
            v->add(CallClientVoipEvent{{}, client, ExtendedCallTypes::outgoing,
                                       number.empty() ? std::nullopt : std::optional(number)});
    };
    port.blindTransfer = [ports](const std::string& number) {
        if (auto* v = ports->engine()) {
            BlindTransferVoipEvent event;
            event.number = number;
            v->add(event);
        }
    };
    port.removeClient = [ports](std::int64_t id) {
        if (auto* b = ports->contactBook())
            b->removeClient(id);
    };
    port.employee = [ports](const std::string& staffId) -> std::optional<Employee> {
        const auto* b = ports->contactBook();
        const auto* loaded = b ? b->loaded() : nullptr;
        if (!loaded)
            return std::nullopt;
        const auto& all = loaded->contactBook.employees();
        const auto it = std::find_if(all.begin(), all.end(), [&](const Employee& e) { return e.staffId == staffId; });
        return it == all.end() ? std::nullopt : std::optional(*it);
    };
    port.client = [ports](std::int64_t id) -> std::optional<Client> {
        const auto* b = ports->contactBook();
        const auto* loaded = b ? b->loaded() : nullptr;
        if (!loaded)
            return std::nullopt;
        const auto& all = loaded->contactBook.clientsData().clients;
        const auto it = std::find_if(all.begin(), all.end(), [&](const Client& c) { return c.id == id; });
        return it == all.end() ? std::nullopt : std::optional(*it);
    };
    MiniCrmRepository* miniCrm = &r.get<MiniCrmRepository>();
    port.fetchClient = [miniCrm](std::int64_t id) -> Task<std::optional<Client>> {
        co_return co_await miniCrm->getClientById(std::to_string(id));
    };
    port.telephony = &telephony;
    port.forms = forms_.get();
    port.engineOpener = engineOpener_.get();
    port.contactBookOpener = contactBookOpener_.get();
    pages_ = std::make_unique<ContactPages>(std::move(port));
    QObject::connect(&voip, &BlocBase::stateChanged, pages_.get(), &ContactPages::notifyChanged);
}

ContactPagesScope::~ContactPagesScope() = default;

void ContactPagesScope::close()
{
    ports_->voip = nullptr;
    ports_->book = nullptr;
}

} // namespace tvy
