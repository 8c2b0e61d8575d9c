#pragma once

// The CRM panel's controller: who the other party of one number is according
// to the project's CRM integration or the mini-CRM. It writes what it finds
// into the number's telephony data, follows the CRM data the real-time
// channel pushes for its number, and looks the number up again when the
// mini-CRM reports a synchronisation. Made by its panel, closed with it.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/vistrel_info_crm/vistrel_info_crm_events.h"
#include "bloc/vistrel_info_crm/vistrel_info_crm_state.h"
#include "models/account/user.h"
#include "repositories/crm/vistrel_info_repository.h"

#include <optional>
#include <string>
#endif

namespace tvy {

class TelephonyDataStoreRepository;
class UserRepository;

class VistrelInfoCRMBloc : public AbstractEventsBloc<VistrelInfoCRMState, VistrelInfoCRMAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VistrelInfoCRMBlocFactory")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    // The number of the loaded data ("" unless loaded).
    Q_PROPERTY(QString loadedNumber READ loadedNumber NOTIFY stateChanged)
    // The display name of the data the panel shows ("" when it names nobody).
    Q_PROPERTY(QString shownName READ shownName NOTIFY stateChanged)
    // The display name of the loaded data itself ("" when it names nobody).
    Q_PROPERTY(QString loadedName READ loadedName NOTIFY stateChanged)
    Q_PROPERTY(QString shownOrganizations READ shownOrganizations NOTIFY stateChanged)
    // The links of the shown data: {"kind": LinkKind, "link": text}, in the
    // order lead, deal, contact, empty ones left out.
    Q_PROPERTY(QVariantList links READ links NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    enum class Status { Empty, Loading, Loaded, Error };
    Q_ENUM(Status)
    enum class Prompt { Alert };
    Q_ENUM(Prompt)
    enum class LinkKind { Lead, Deal, Contact };
    Q_ENUM(LinkKind)

    // The shortest number that is looked up.
    static constexpr int kMinLookupLength = 6;

    VistrelInfoCRMBloc(const QString& number, VistrelInfoRepository& vistrelInfo,
                       TelephonyDataStoreRepository& telephony, UserRepository& users,
                       EventsListenerRegistrar& events, bool useCachedData, QObject* parent = nullptr);
    ~VistrelInfoCRMBloc() override;

    Status status() const;
    QString loadedNumber() const;
    QString shownName() const;
    QString loadedName() const;
    QString shownOrganizations() const;
    QVariantList links() const;
    QString errorMessage() const;
    // The data the panel shows: the loaded data, unless the call's own data
    // stands in for an answer that knows nothing more (no id, no CRM data).
    const CRMCallData* shownData() const;

    // Empty texts count as no id.
    Q_INVOKABLE void request(const QString& number, const QString& contactId = {}, const QString& leadId = {},
                             const QString& externalId = {});
    // The panel now shows `panelNumber`: asks for it once when the loaded
    // data is of another number (not again on every redraw).
    Q_INVOKABLE void follow(const QString& panelNumber);
    // The CRM data the call already carries (a CRMCallData, or nothing).
    Q_INVOKABLE void setCallData(const QVariant& data);
    // Opens a CRM link with the system's handler, web addresses only; false
    // when it was refused or could not be opened.
    Q_INVOKABLE bool openLink(const QString& url) const;
    Q_INVOKABLE QString displayNumber(const QString& number) const;
    // Closes the controller (the panel goes away).
    Q_INVOKABLE void dispose();

    // EventsHandlers
    void onCrmData(const Text& caller, const Json& data) override;
    void onContactsSyncedMiniCrm() override;

Q_SIGNALS:
    void presented(tvy::VistrelInfoCRMBloc::Prompt prompt, const QString& text);

protected:
    void presentToViews(const VistrelInfoCRMAlert& alert) override;

private:
    Task<void> _requestVistrelInfoCRMEvent(const VistrelInfoCRMRequestEvent& event,
                                           Emitter<VistrelInfoCRMState>& emitter);
    void _processDataFromWebhook(const nlohmann::ordered_json& webhookData, Emitter<VistrelInfoCRMState>& emitter);
    void _showMessageErrorEvent(const VistrelInfoCRMShowErrorMessageEvent& event,
                                Emitter<VistrelInfoCRMState>& emitter);
    void failed(std::exception_ptr error, Emitter<VistrelInfoCRMState>& emitter);
    const VistrelInfoCRMLoadedState* loaded() const;
    bool isLoadedOf(const std::string& number) const;

    VistrelInfoRepository& vistrelInfo_;
    TelephonyDataStoreRepository& telephony_;
    std::optional<User> user_;
    std::string number_; // of the latest request
    QString asked_;      // the latest number asked for by the panel
    std::optional<CRMCallData> callData_;
};

} // namespace tvy
