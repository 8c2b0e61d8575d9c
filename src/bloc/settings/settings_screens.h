#pragma once

// Makes the controllers of the call settings pages. Each page asks for its
// own when it opens; the controller is closed and freed when the page goes.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/settings/auto_answer_settings_bloc.h"
#include "bloc/settings/power_dialer_settings_bloc.h"
#include "bloc/settings/voip_settings_bloc.h"
#endif

namespace tvy {

class SettingsScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
    // The engine's own STUN servers (host:port, in the order it tries them),
    // which the VoIP page names beside the agent's own server.
    Q_PROPERTY(QStringList defaultStunServers READ defaultStunServers CONSTANT)
public:
    // `voip` carries the repositories, the TURN backend, the platform call
    // screen and the engine's reconnect the VoIP page uses.
    explicit SettingsScreens(VoIPSettingsBloc::Deps voip, QObject* parent = nullptr);
    ~SettingsScreens() override;

    static QStringList defaultStunServers();

    Q_INVOKABLE tvy::VoIPSettingsBloc* createVoIPSettings(QObject* page);
    Q_INVOKABLE tvy::AutoAnswerSettingsBloc* createAutoAnswerSettings(QObject* page);
    Q_INVOKABLE tvy::PowerDialerSettingsBloc* createPowerDialerSettings(QObject* page);

    // Closes the controllers of pages still open.
    Task<void> close();

private:
    template <class B> B* adopt(std::unique_ptr<B> bloc, QObject* page);

    VoIPSettingsBloc::Deps voip_;
};

} // namespace tvy
