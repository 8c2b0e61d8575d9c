#pragma once

// The AI voice agent call page's platform for its view tests: QML makes an
// AiCallInfoFixture, hands its `screens` to the page and scripts the bridge.
// Time runs on a fake clock that the test moves.

#include "bloc/call_history/call_history_row.h"
#include "support/gadget_from_map.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

Q_MOC_INCLUDE("bloc/ai_voice_agent_call_info/ai_voice_agent_call_info_bloc.h")
Q_MOC_INCLUDE("bloc/vistrel_info_crm/vistrel_info_crm_bloc_factory.h")

namespace tvy {
class AiVoiceAgentCallInfoScreens;
class FakeClock;
class VistrelInfoCRMBlocFactory;
namespace test {
class CallHistoryFixture;
} // namespace test
} // namespace tvy

class AiCallInfoFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::AiVoiceAgentCallInfoScreens* screens READ screens NOTIFY reset)
    // The CRM panels' factory over the same platform's mini-CRM.
    Q_PROPERTY(tvy::VistrelInfoCRMBlocFactory* crmPanels READ crmPanels NOTIFY reset)
public:
    explicit AiCallInfoFixture(QObject* parent = nullptr);
    ~AiCallInfoFixture() override;

    tvy::AiVoiceAgentCallInfoScreens* screens() const { return screens_.get(); }
    tvy::VistrelInfoCRMBlocFactory* crmPanels() const;

    // A fresh bridge listing the call "vb-1" (status `listed`) of
    // "+380501112233" on its first page, already read.
    Q_INVOKABLE void start(const QString& listed);
    // The analysis the bridge gives for a call: {summary, nextSteps, status}.
    Q_INVOKABLE void setDetails(const QString& uniqueId, const QVariantMap& details);
    // Reads the analysis once, as an earlier visit would (a SUCCESS stays cached).
    Q_INVOKABLE void prime(const QString& uniqueId);
    // A mini-CRM client with that name and number.
    Q_INVOKABLE void addClient(const QString& name, const QString& number);
    // The next check is refused.
    Q_INVOKABLE void refuseNextCheck();
    // The reasons of the checks received, in order.
    Q_INVOKABLE QStringList checkedReasons() const;
    Q_INVOKABLE int detailsRequests() const;
    Q_INVOKABLE void advance(int ms);
    Q_INVOKABLE QString screenshotPath(const QString& name) const;
    // The history row's call the page is opened with.
    Q_INVOKABLE tvy::CallHistoryRow historyRow(const QVariantMap& row) const
    {
        return tvy::test::gadgetFromMap<tvy::CallHistoryRow>(row);
    }

Q_SIGNALS:
    void reset();

private:
    struct Bench;
    std::unique_ptr<tvy::FakeClock> clock_;
    std::unique_ptr<tvy::test::CallHistoryFixture> fixture_;
    std::unique_ptr<tvy::AiVoiceAgentCallInfoScreens> screens_;
    struct Panels;
    std::unique_ptr<Panels> panels_;
    // The benches of the tests before, kept while their pages may still be
    // destroyed (their bindings still read them).
    std::vector<std::unique_ptr<Bench>> retired_;
};
