#pragma once

// The card page's test fixture for QML: a card factory over a scripted card
// repository, with a call table of a given size, the dialled numbers, and the
// contact ids the telephony data holds per number.

#include "bloc/call_card/call_card_bloc.h"
#include "bloc/call_history/call_history_row.h"
#include "call_card_fakes.h"
#include "support/gadget_from_map.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>

namespace tvy::test {

class CallCardViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::CallCardFactory* factory READ factory CONSTANT)
    Q_PROPERTY(QStringList dialled READ dialled NOTIFY changed)
    Q_PROPERTY(QStringList cardCalls READ cardCalls NOTIFY changed)
public:
    explicit CallCardViewFixture(QObject* parent = nullptr);
    ~CallCardViewFixture() override;

    CallCardFactory* factory() const { return factory_.get(); }
    QStringList dialled() const { return dialled_; }
    QStringList cardCalls() const;

    // The card the repository answers with: {"call": {...}, "category": [...],
    // "comments": [...]} as the service writes it.
    Q_INVOKABLE void setCard(const QVariantMap& card);
    Q_INVOKABLE void setCategories(const QStringList& categories);
    Q_INVOKABLE void setSms(bool sms) { cards_.sms = sms; }
    Q_INVOKABLE void setCalls(int n) { calls_ = n; }
    Q_INVOKABLE void setCrmIntegration(bool on) { crm_ = on; }
    Q_INVOKABLE void linkContact(const QString& number, qint64 contactId) { contacts_[number] = contactId; }
    Q_INVOKABLE void hold(bool on) { cards_.hold = on; }
    Q_INVOKABLE void release() { cards_.release(); }
    Q_INVOKABLE void failNextSave(const QString& message) { cards_.failNextSave = message.toStdString(); }
    Q_INVOKABLE void failNextLoad() { cards_.failNextLoad = true; }
    Q_INVOKABLE void reset();
    // The history row's call a card page is opened with.
    Q_INVOKABLE tvy::CallHistoryRow historyRow(const QVariantMap& row) const
    {
        return gadgetFromMap<CallHistoryRow>(row);
    }
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void changed();

private:
    ScriptedCallCards cards_;
    std::unique_ptr<CallCardFactory> factory_;
    QStringList dialled_;
    int calls_ = 0;
    bool crm_ = false;
    std::map<QString, qint64> contacts_;
};

} // namespace tvy::test
