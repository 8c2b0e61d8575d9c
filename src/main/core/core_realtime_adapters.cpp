#include "main/core/core_realtime_adapters.h"

#include "app/internet/app_internet_connection_checker.h"
#include "app/shell/app_deep_linking.h"
#include "app/shell/app_lifecycle.h"
#include "app/shell/app_window_manager.h"
#include "base/app_logs.h"
#include "bloc/power_dialer/power_dialer_bloc.h"
#include "bloc/voip/voip_bloc.h"
#include "repositories/call_card/call_card_repository.h"
#include "repositories/call_history/ai_voice_agent_repository.h"
#include "repositories/call_history/call_history_repository.h"
#include "repositories/clients_on_site/clients_on_site_repository.h"
#include "repositories/contact_book/contact_book_repository.h"
#include "repositories/registry/registry_repository.h"
#include "repositories/crm/vistrel_info_repository.h"
#include "repositories/events/events_repository.h"
#include "repositories/messenger/messenger_api_repository.h"
#include "repositories/taskbar/notification_taskbar_repository.h"
#include "repositories/user/user_repository.h"

namespace tvy {

namespace {

// A warm-up nobody waits for: its failure stays with its repository.
template <class T>
Task<void> warm(const char* what, Task<T> load)
{
    try {
        (void)co_await std::move(load);
    } catch (const std::exception& e) {
        log.w("CoreBloc", std::string("warm-up of ") + what + " failed: " + e.what());
    }
}

} // namespace

Task<std::int64_t> ProgramCoreRealtime::getDialogsWithoutManager() { return p_.messenger.getDialogsWithoutManager(); }

Task<MessengerProjectDialogsResult> ProgramCoreRealtime::getOpenedDialogsByManager()
{
    return p_.messenger.getOpenedDialogsByManager(MessengerProjectDialogChannel::all);
}

bool ProgramCoreRealtime::consumeSelfTransferNotificationEcho(const std::string& fromManagerName)
{
    return p_.messenger.consumeSelfTransferNotificationEcho(fromManagerName);
}

void ProgramCoreRealtime::setNotificationNumber(int number) { p_.taskbar.setNotificationNumber(number); }

void ProgramCoreRealtime::clearNotification() { p_.taskbar.clearNotification(); }

Task<std::optional<CRMCallData>> ProgramCoreRealtime::getCallerDataFromCRM(std::string number)
{
    co_return co_await p_.vistrelInfo.getCallerDataFromCRM(std::move(number));
}

std::optional<std::string> ProgramCoreRealtime::activeCallNumber() const
{
    const auto& active = p_.voip.state().activeCall;
    return active ? std::optional<std::string>(active->number) : std::nullopt;
}

void ProgramCoreRealtime::setClientName(std::string number, std::string clientName)
{
    p_.voip.add(SetClientNameToCallVoIPEvent{{}, std::move(number), std::move(clientName)});
}

void ProgramCoreRealtime::setCrmData(std::string number, CRMCallData data)
{
    p_.voip.add(SetCrmDataToCallVoIPEvent{{}, std::move(number), std::move(data)});
}

void ProgramCoreRealtime::setActiveCallNumberAfterTransfer(std::string number, std::string to, std::string from,
                                                           std::string clientId)
{
    p_.voip.add(SetActiveCallNumberAfterTransferEvent{{}, std::move(number), std::move(to), std::move(from),
                                                      std::move(clientId)});
}

void ProgramCoreRealtime::setClientDataFromTelephony(std::string number, std::string clientId, std::string from,
                                                     std::string to)
{
    p_.voip.add(SetClientDataFromTelephonyEvent{{}, std::move(number), std::move(clientId), std::move(from),
                                                std::move(to)});
}

void ProgramCoreRealtime::reconnect() { p_.voip.add(ReconnectVoIPEvent{}); }

Task<bool> ProgramCoreRealtime::refreshReachability() { return appInternetChecker->refreshReachability(); }

void ProgramCoreRealtime::beginWakeGrace() { appInternetChecker->beginWakeGrace(); }

Task<void> ProgramCoreRealtime::connect()
{
    p_.events.connect();
    co_return;
}

void ProgramCoreRealtime::dispose() { p_.events.dispose(); }

void ProgramCoreRealtime::destroy() { p_.events.destroy(); }

void ProgramCoreRealtime::warmCaches()
{
    detach(warm("the contact book", p_.contactBook.getCachedContactBookData()));
    if (history_.callHistory) {
        const MissedCallsFilter filter =
            history_.registry ? history_.registry->getMissedCallsFilter() : MissedCallsFilter::all;
        detach(warm("the own calls", history_.callHistory->getCachedMyCallsList()));
        detach(warm("the missed calls", history_.callHistory->getCachedMissedCallsList(filter)));
    }
    if (clientsOnSite_)
        detach(warm("the visitors on the site", clientsOnSite_->getCachedClientsOnSite()));
    detach(warm("the custom statuses", p_.users.getCustomStatusesCached()));
    if (history_.callCards)
        detach(history_.callCards->refreshProjectCategories());
}

void ProgramCoreRealtime::disposeCaches()
{
    detach(p_.contactBook.dispose());
    if (history_.callHistory)
        detach(history_.callHistory->dispose());
    if (history_.aiVoiceAgent)
        detach(history_.aiVoiceAgent->dispose());
    if (history_.callCards)
        history_.callCards->clearProjectCategories();
    if (clientsOnSite_)
        detach(clientsOnSite_->dispose());
    detach(p_.users.dispose());
    detach(p_.messenger.clearCache());
    // The caller cache goes last of all, when the main window's scope has
    // closed the call engine too (which still looks callers up until then).
}

void ProgramCoreRealtime::reloadPowerDialer()
{
    if (!p_.powerDialer.isClosed())
        p_.powerDialer.reload();
}

Task<void> ProgramCoreRealtime::startTurnRefresher() { return p_.startTurnRefresher(); }

int ProgramCoreRealtime::addDialogHandler(Handler handler)
{
    return appDeepLinking().addDialogHandler(std::move(handler));
}

void ProgramCoreRealtime::removeDialogHandler(int id) { appDeepLinking().removeDialogHandler(id); }

Task<void> ProgramCoreRealtime::showWindow()
{
    appWindowManager().show();
    co_return;
}

bool ProgramCoreRealtime::isResumed() const { return appLifecycle().isResumed(); }

} // namespace tvy
