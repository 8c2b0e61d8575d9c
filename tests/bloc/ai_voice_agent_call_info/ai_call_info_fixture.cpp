#include "ai_call_info_fixture.h"

#include "bloc/ai_voice_agent_call_info/ai_voice_agent_call_info_bloc.h"
#include "bloc/vistrel_info_crm/vistrel_info_crm_bloc_factory.h"
#include "data_providers/backend/custom_status_data_provider.h"
#include "repositories/events/events_repository.h"
#include "repositories/telephony/telephony_data_store_repository.h"
#include "repositories/user/user_repository.h"
#include "services/caches/callback_cache.h"
#include "platform/async/clock.h"
#include "support/call_history_fixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tvy;
using namespace tvy::test;
using json = nlohmann::ordered_json;

// What a CRM panel stands on, over the fixture's platform.
struct AiCallInfoFixture::Panels {
    explicit Panels(CallHistoryFixture& f)
        : users(*f.users, nullptr, std::make_unique<CustomStatusDataProvider>([] { return QString(); }),
                std::make_unique<CallbackCache<UserRepository::CustomStatuses>>(std::chrono::seconds(5))),
          events(*f.users, std::make_unique<DesktopEventsDataProvider>(DesktopEventsDataProvider::Addresses{})),
          factory(*f.repository, telephony, users, events)
    {
    }
    TelephonyDataStoreRepository telephony;
    UserRepository users;
    EventsRepository events;
    VistrelInfoCRMBlocFactory factory;
};

struct AiCallInfoFixture::Bench {
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<CallHistoryFixture> fixture;
    std::unique_ptr<AiVoiceAgentCallInfoScreens> screens;
    std::unique_ptr<Panels> panels;
};

AiCallInfoFixture::AiCallInfoFixture(QObject* parent) : QObject(parent) {}

AiCallInfoFixture::~AiCallInfoFixture()
{
    screens_.reset();
    panels_.reset();
    fixture_.reset();
    retired_.clear();
    finishPostedWork();
    setClock(nullptr);
}

void AiCallInfoFixture::start(const QString& listed)
{
    finishPostedWork();
    if (fixture_)
        retired_.push_back(std::make_unique<Bench>(
            Bench{std::move(clock_), std::move(fixture_), std::move(screens_), std::move(panels_)}));
    clock_ = std::make_unique<FakeClock>();
    // The fake bridge dates its rows from the real clock.
    clock_->setSystemTime(std::chrono::system_clock::now());
    setClock(clock_.get());
    fixture_ = std::make_unique<CallHistoryFixture>();
    fixture_->calls().aiCalls = {CallHistoryFixture::aiCall(5, "vb-1", listed.toStdString()),
                                 CallHistoryFixture::aiCall(9, "vb-2", "SUCCESS", "+380671234567")};
    (void)await(fixture_->aiVoiceAgent->getCachedFirstPage());
    screens_ = std::make_unique<AiVoiceAgentCallInfoScreens>(*fixture_->aiVoiceAgent,
                                                             [](const QString&) { return QString(); });
    panels_ = std::make_unique<Panels>(*fixture_);
    Q_EMIT reset();
}

void AiCallInfoFixture::setDetails(const QString& uniqueId, const QVariantMap& details)
{
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(details)).toJson(QJsonDocument::Compact);
    fixture_->calls().aiDetails[uniqueId.toStdString()] = json::parse(text.toStdString());
}

void AiCallInfoFixture::prime(const QString& uniqueId)
{
    (void)await(fixture_->aiVoiceAgent->getCallDetails(uniqueId));
}

VistrelInfoCRMBlocFactory* AiCallInfoFixture::crmPanels() const { return panels_ ? &panels_->factory : nullptr; }

void AiCallInfoFixture::addClient(const QString& name, const QString& number)
{
    fixture_->miniCrm.addClient(CrmFixture::kProjectId,
                                FakeMiniCrm::client(17, CrmFixture::kProjectId, name.toStdString(), number.toStdString()));
}

void AiCallInfoFixture::refuseNextCheck()
{
    fixture_->fake.scriptNext(FakePlatform::Reply::ofJson({{"status", "busy"}}));
}

QStringList AiCallInfoFixture::checkedReasons() const
{
    QStringList out;
    for (const json& check : fixture_->calls().checks)
        out << QString::fromStdString(check.value("reason", ""));
    return out;
}

int AiCallInfoFixture::detailsRequests() const
{
    int n = 0;
    for (const auto& r : fixture_->fake.requests())
        n += r.path.endsWith("/calls/details") ? 1 : 0;
    return n;
}

void AiCallInfoFixture::advance(int ms) { clock_->advance(std::chrono::milliseconds(ms)); }

QString AiCallInfoFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR) + u'/' + name + QStringLiteral(".png");
}

#include "moc_ai_call_info_fixture.cpp"
