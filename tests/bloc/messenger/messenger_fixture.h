#pragma once

// The dialog list's world for the views' tests: QML makes a MessengerFixture,
// starts it with the lists it wants and hands its `bloc` to the views; the
// clock is a fake one that the test moves.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/messenger/messenger_bloc.h")

namespace tvy {
class MessengerBloc;
} // namespace tvy

class MessengerFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::MessengerBloc* bloc READ bloc NOTIFY reset)
public:
    explicit MessengerFixture(QObject* parent = nullptr);
    ~MessengerFixture() override;

    tvy::MessengerBloc* bloc() const;

    // A fresh controller over lists given as maps: {"opened": [dialog...],
    // "openedTotal", "openedHasMore", "project": [...], "projectHasMore",
    // "closed": [...], "withoutManager", "hasAccess" (true), "ketuId" (true),
    // "fail" (a full-load error text)}; a dialog: {"id", "name", "channel",
    // "unread", "draft", "last", "media" (the
    // last message's media type), "fromManager", "transferredBy", "manager",
    // "closed" (bool), "assignedTo" (ketu id)}.
    Q_INVOKABLE void start(const QVariantMap& world);
    // How often an operation of the service was asked ("opened",
    // "openedPage", "project", "closed", ...), and the channels of the
    // opened tab's reloads.
    Q_INVOKABLE int calls(const QString& operation) const;
    Q_INVOKABLE QStringList closedDialogs() const;
    Q_INVOKABLE QStringList transfers() const;
    Q_INVOKABLE void advance(int ms);
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();

private:
    struct World;
    std::unique_ptr<World> world_;
};
