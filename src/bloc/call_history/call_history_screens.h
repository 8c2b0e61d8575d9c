#pragma once

// Makes the history screen's controller each time the screen is shown and
// closes it with the screen; carries the call engine's side the rows need
// (the number of calls for the call button's limit, and dialling).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/call_history/call_history_bloc.h"
#endif

#include <functional>
#include <optional>

namespace tvy {

class CallHistoryScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window's scope")
    Q_PROPERTY(int callCount READ callCount NOTIFY callsChanged)
public:
    struct Ports {
        // The call engine's table size now.
        std::function<int()> callCount;
        std::function<void(const QString& number, const QString& clientId)> dial;
        // Connects the call engine and the contact book to a new controller;
        // the connections end with it.
        std::function<void(CallHistoryBloc&)> attach;
    };
    CallHistoryScreens(CallHistoryBloc::Deps deps, Ports ports, QObject* parent = nullptr);
    ~CallHistoryScreens() override;

    // A started controller with its first load queued, closed and freed once
    // `page` is destroyed.
    Q_INVOKABLE tvy::CallHistoryBloc* create(QObject* page);
    Q_INVOKABLE void dial(const QString& number, const QString& clientId);
    int callCount() const { return ports_.callCount ? ports_.callCount() : 0; }

    // The call engine changed.
    void notifyCallsChanged() { emit callsChanged(); }

Q_SIGNALS:
    void callsChanged();

private:
    CallHistoryBloc::Deps deps_;
    Ports ports_;
};

} // namespace tvy
