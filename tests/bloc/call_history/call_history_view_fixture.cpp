#include "call_history_view_fixture.h"

#include "support/call_history_bloc_fixture.h"
#include "support/captured_log.h"

#include <QDir>

using namespace tvy;
using namespace tvy::test;

CallHistoryViewFixture::CallHistoryViewFixture(QObject* parent) : QObject(parent) {}

CallHistoryViewFixture::~CallHistoryViewFixture() = default;

CallHistoryBloc* CallHistoryViewFixture::bloc() const { return fixture_ ? fixture_->bloc.get() : nullptr; }

void CallHistoryViewFixture::open(bool voiceBot)
{
    fixture_->setVoiceBotEnabled(voiceBot);
    fixture_->makeBloc();
    log_.reset(); // the capture in force ends before the next begins
    log_ = std::make_unique<CapturedLog>();
    fixture_->bloc->load();
    Q_EMIT reset();
}

void CallHistoryViewFixture::start(int my, int missed, int ai, bool voiceBot, int pageSize)
{
    log_.reset();
    fixture_.reset();
    fixture_ = std::make_unique<CallHistoryBlocFixture>();
    fixture_->setCallsLimit(std::to_string(pageSize));
    const char* numbers[] = {"+380501112233", "+380671234567", "1002", "+48221234567"};
    for (int i = 0; i < my; ++i)
        fixture_->calls().myCalls.push_back(CallHistoryFixture::myCall(
            i * 300, numbers[i % 4], i % 4 == 3 ? "FAILED" : "ANSWERED", i % 2 ? "out" : "in", "u-" + std::to_string(i)));
    for (int i = 0; i < missed; ++i)
        fixture_->calls().missedCalls.push_back(
            CallHistoryFixture::missedCall(i * 400, numbers[i % 4], "m-" + std::to_string(i), i % 2 == 0));
    const char* statuses[] = {"SUCCESS", "FAIL", "IN_PROGRESS"};
    for (int i = 0; i < ai; ++i)
        fixture_->calls().aiCalls.push_back(
            CallHistoryFixture::aiCall(i * 200, "vb-" + std::to_string(i), statuses[i % 3], numbers[i % 4]));
    open(voiceBot);
}

void CallHistoryViewFixture::startFailing()
{
    log_.reset();
    fixture_.reset();
    fixture_ = std::make_unique<CallHistoryBlocFixture>();
    fixture_->fake.route("GET", FakePlatform::servicePath("api") + "/calls/list",
                         [](const auto&) { return FakePlatform::Reply::withStatus(500); });
    open(false);
}

int CallHistoryViewFixture::tabReports() const
{
    int n = 0;
    if (log_)
        for (const auto& line : log_->lines)
            n += line.find("_onCallHistoryTabChangedEvent") != std::string::npos ? 1 : 0;
    return n;
}

int CallHistoryViewFixture::aiPageRequests() const
{
    int n = 0;
    if (fixture_)
        for (const auto& r : fixture_->fake.requests())
            n += r.path.endsWith("/calls") ? 1 : 0;
    return n;
}

QString CallHistoryViewFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR) + u'/' + name + QStringLiteral(".png");
}

#include "moc_call_history_view_fixture.cpp"
