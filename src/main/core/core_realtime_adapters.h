#pragma once

// The main window's real-time ports over the program's repositories, the call
// engine, the reachability checker, the deep links and the window.

#include "bloc/core/core_realtime_ports.h"

#include <functional>

namespace tvy {

class AiVoiceAgentRepository;
class CallCardRepository;
class CallHistoryRepository;
class ClientsOnSiteRepository;
class ContactBookRepository;
class RegistryRepository;
class EventsRepository;
class MessengerAPIRepository;
class NotificationTaskbarRepository;
class PowerDialerBloc;
class UserRepository;
class VistrelInfoRepository;
class VoIPBloc;

class ProgramCoreRealtime final : public CoreMessenger,
                                  public CoreTaskbar,
                                  public CoreCallerLookup,
                                  public CoreCallEvents,
                                  public CoreConnectivity,
                                  public CoreEventChannel,
                                  public CoreServicesAround,
                                  public CoreDialogLinks {
public:
    struct Parts {
        MessengerAPIRepository& messenger;
        NotificationTaskbarRepository& taskbar;
        VistrelInfoRepository& vistrelInfo;
        EventsRepository& events;
        ContactBookRepository& contactBook;
        UserRepository& users;
        VoIPBloc& voip;
        PowerDialerBloc& powerDialer;
        // Starts the TURN refresher and refreshes now if needed.
        std::function<Task<void>()> startTurnRefresher;
    };
    explicit ProgramCoreRealtime(Parts parts) : p_(std::move(parts)) {}

    // The call history's caches, warmed and dropped with the others.
    struct History {
        CallHistoryRepository* callHistory = nullptr;
        AiVoiceAgentRepository* aiVoiceAgent = nullptr;
        RegistryRepository* registry = nullptr;
        CallCardRepository* callCards = nullptr;
    };
    void setHistory(History history) { history_ = history; }
    // The visitors on the site, warmed and dropped with the others.
    void setClientsOnSite(ClientsOnSiteRepository* clientsOnSite) { clientsOnSite_ = clientsOnSite; }

    CoreRealtimePorts ports() { return {*this, *this, *this, *this, *this, *this, *this, *this}; }

    Task<std::int64_t> getDialogsWithoutManager() override;
    Task<MessengerProjectDialogsResult> getOpenedDialogsByManager() override;
    bool consumeSelfTransferNotificationEcho(const std::string& fromManagerName) override;

    void setNotificationNumber(int number) override;
    void clearNotification() override;

    Task<std::optional<CRMCallData>> getCallerDataFromCRM(std::string number) override;

    std::optional<std::string> activeCallNumber() const override;
    void setClientName(std::string number, std::string clientName) override;
    void setCrmData(std::string number, CRMCallData data) override;
    void setActiveCallNumberAfterTransfer(std::string number, std::string to, std::string from,
                                          std::string clientId) override;
    void setClientDataFromTelephony(std::string number, std::string clientId, std::string from,
                                    std::string to) override;
    void reconnect() override;

    Task<bool> refreshReachability() override;
    void beginWakeGrace() override;

    Task<void> connect() override;
    void dispose() override;
    void destroy() override;

    void warmCaches() override;
    void disposeCaches() override;
    void reloadPowerDialer() override;
    Task<void> startTurnRefresher() override;

    int addDialogHandler(Handler handler) override;
    void removeDialogHandler(int id) override;
    Task<void> showWindow() override;
    bool isResumed() const override;

private:
    Parts p_;
    History history_;
    ClientsOnSiteRepository* clientsOnSite_ = nullptr;
};

} // namespace tvy
