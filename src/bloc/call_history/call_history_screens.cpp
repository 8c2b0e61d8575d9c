#include "bloc/call_history/call_history_screens.h"

#include "base/app_logs.h"

#include <QQmlEngine>

namespace tvy {

CallHistoryScreens::CallHistoryScreens(CallHistoryBloc::Deps deps, Ports ports, QObject* parent)
    : QObject(parent), deps_(deps), ports_(std::move(ports))
{
}

CallHistoryScreens::~CallHistoryScreens() = default;

CallHistoryBloc* CallHistoryScreens::create(QObject* page)
{
    auto bloc = makeBloc<CallHistoryBloc>(deps_);
    if (ports_.attach)
        ports_.attach(*bloc);
    bloc->load();
    CallHistoryBloc* raw = bloc.release();
    raw->setParent(this);
    QQmlEngine::setObjectOwnership(raw, QQmlEngine::CppOwnership);
    closeWithPage(raw, page);
    return raw;
}

void CallHistoryScreens::dial(const QString& number, const QString& clientId)
{
    if (ports_.dial)
        ports_.dial(number, clientId);
}

} // namespace tvy

#include "moc_call_history_screens.cpp"
