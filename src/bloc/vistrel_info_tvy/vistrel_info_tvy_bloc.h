#pragma once

// The visitor panel's controller: what the website analytics knows of one web
// visitor. It loads again in place when the platform reports the visitor on
// the site (then the current page shows as happening now) and when the
// connection comes back. Made by its panel, closed with it.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/abstract_events_bloc.h"
#include "bloc/vistrel_info_tvy/vistrel_info_tvy_events.h"
#include "bloc/vistrel_info_tvy/vistrel_info_tvy_state.h"

#include <cstdint>
#include <string>
#endif

namespace tvy {

class SettingsRepository;
class VistrelInfoRepository;

class VistrelInfoTVYBloc : public AbstractEventsBloc<VistrelInfoTVYState, VistrelInfoTVYAlert> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VistrelInfoTVYBlocFactory")
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    // The client id of the loaded insight ("" unless loaded).
    Q_PROPERTY(QString loadedClientId READ loadedClientId NOTIFY stateChanged)
    Q_PROPERTY(bool live READ live NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    // The loaded insight as the panel draws it (empty map unless loaded).
    Q_PROPERTY(QVariantMap insight READ insight NOTIFY stateChanged)

public:
    enum class Status { Loading, Empty, Loaded, Error };
    Q_ENUM(Status)
    enum class Prompt { Alert };
    Q_ENUM(Prompt)

    // "Top 5 visited pages" lists no more than this.
    static constexpr int kTopPages = 5;

    VistrelInfoTVYBloc(VistrelInfoRepository& vistrelInfo, SettingsRepository& settings,
                       EventsListenerRegistrar& events, QObject* parent = nullptr);
    ~VistrelInfoTVYBloc() override;

    Status status() const;
    QString loadedClientId() const;
    bool live() const;
    QString errorMessage() const;
    QVariantMap insight() const;

    // The panel shows `clientId` now: loads it (an empty id shows nothing
    // and asks nothing); the id it already shows adds nothing.
    Q_INVOKABLE void show(const QString& clientId);
    // Opens a page of the public website ("https://" + address) or a call
    // card in the browser; false when the address is no web address or the
    // system refused it.
    Q_INVOKABLE bool openPage(const QString& path) const;
    Q_INVOKABLE bool openLink(const QString& url) const;
    // Closes the controller (the panel goes away).
    Q_INVOKABLE void dispose();

    // EventsHandlers / InternetHandlers
    void onLiveEvent(const Text& clientId) override;
    void onInternetOnline() override;

Q_SIGNALS:
    void presented(tvy::VistrelInfoTVYBloc::Prompt prompt, const QString& text);

protected:
    void presentToViews(const VistrelInfoTVYAlert& alert) override;

private:
    Task<void> _onRequestEvent(const VistrelInfoTVYRequestEvent& event, Emitter<VistrelInfoTVYState>& emitter);
    Task<void> _onAddClientLiveInSiteEvent(const VistrelInfoTVYAddClientLiveInSiteEvent& event,
                                           Emitter<VistrelInfoTVYState>& emitter);
    void _onSetEmptyStateEvent(const VistrelInfoTVYSetEmptyStateEvent& event, Emitter<VistrelInfoTVYState>& emitter);
    void _onShowErrorMessageEvent(const VistrelInfoTVYShowErrorMessageEvent& event,
                                  Emitter<VistrelInfoTVYState>& emitter);
    // Loads and emits the answer, unless a newer load or an empty state came
    // meanwhile (an older answer must never replace what is shown since).
    Task<void> load(std::string clientId, bool live, Emitter<VistrelInfoTVYState>& emitter);
    const VistrelInfoTVYLoadedState* loaded() const;

    VistrelInfoRepository& vistrelInfo_;
    SettingsRepository& settings_;
    std::uint64_t generation_ = 0; // of the latest load or empty state
    QString shown_;                // the id the panel last asked for
    bool asked_ = false;
};

} // namespace tvy
