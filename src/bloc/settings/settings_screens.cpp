#include "bloc/settings/settings_screens.h"

#include "services/sip/ice_config.h"

#include <QQmlEngine>

namespace tvy {

SettingsScreens::SettingsScreens(VoIPSettingsBloc::Deps voip, QObject* parent) : QObject(parent), voip_(std::move(voip))
{
}

SettingsScreens::~SettingsScreens() = default;

QStringList SettingsScreens::defaultStunServers()
{
    QStringList list;
    for (const std::string& server : sipconfig::defaultStunServers())
        list << QString::fromStdString(server);
    return list;
}

template <class B> B* SettingsScreens::adopt(std::unique_ptr<B> bloc, QObject* page)
{
    B* b = bloc.release();
    b->setParent(this);
    QQmlEngine::setObjectOwnership(b, QQmlEngine::CppOwnership);
    closeWithPage(b, page);
    return b;
}

VoIPSettingsBloc* SettingsScreens::createVoIPSettings(QObject* page)
{
    return adopt(makeBloc<VoIPSettingsBloc>(voip_), page);
}

AutoAnswerSettingsBloc* SettingsScreens::createAutoAnswerSettings(QObject* page)
{
    return adopt(makeBloc<AutoAnswerSettingsBloc>(voip_.settings), page);
}

PowerDialerSettingsBloc* SettingsScreens::createPowerDialerSettings(QObject* page)
{
    return adopt(makeBloc<PowerDialerSettingsBloc>(voip_.settings), page);
}

Task<void> SettingsScreens::close()
{
    for (BlocBase* bloc : findChildren<BlocBase*>(Qt::FindDirectChildrenOnly))
        co_await bloc->close();
}

} // namespace tvy
