#include "ai_call_info_desk.h"

#include "bloc/ai_voice_agent_call_info/ai_voice_agent_call_info_bloc.h"
#include "platform/async/clock.h"
#include "support/call_history_fixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tvy;
using namespace tvy::test;
using json = nlohmann::ordered_json;

struct AiCallInfoDesk::Bench {
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<CallHistoryFixture> fixture;
    std::unique_ptr<AiVoiceAgentCallInfoScreens> screens;
};

AiCallInfoDesk::AiCallInfoDesk(QObject* parent) : QObject(parent) {}

AiCallInfoDesk::~AiCallInfoDesk()
{
    screens_.reset();
    fixture_.reset();
    retired_.clear();
    finishPostedWork();
    setClock(nullptr);
}

void AiCallInfoDesk::start(const QString& listed)
{
    finishPostedWork();
    if (fixture_)
        retired_.push_back(std::make_unique<Bench>(Bench{std::move(clock_), std::move(fixture_), std::move(screens_)}));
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
    Q_EMIT reset();
}

void AiCallInfoDesk::setDetails(const QString& uniqueId, const QVariantMap& details)
{
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(details)).toJson(QJsonDocument::Compact);
    fixture_->calls().aiDetails[uniqueId.toStdString()] = json::parse(text.toStdString());
}

void AiCallInfoDesk::prime(const QString& uniqueId)
{
    (void)await(fixture_->aiVoiceAgent->getCallDetails(uniqueId));
}

void AiCallInfoDesk::refuseNextCheck()
{
    fixture_->fake.scriptNext(FakePlatform::Reply::ofJson({{"status", "busy"}}));
}

QStringList AiCallInfoDesk::checkedReasons() const
{
    QStringList out;
    for (const json& check : fixture_->calls().checks)
        out << QString::fromStdString(check.value("reason", ""));
    return out;
}

int AiCallInfoDesk::detailsRequests() const
{
    int n = 0;
    for (const auto& r : fixture_->fake.requests())
        n += r.path.endsWith("/calls/details") ? 1 : 0;
    return n;
}

void AiCallInfoDesk::advance(int ms) { clock_->advance(std::chrono::milliseconds(ms)); }

QString AiCallInfoDesk::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR) + u'/' + name + QStringLiteral(".png");
}
