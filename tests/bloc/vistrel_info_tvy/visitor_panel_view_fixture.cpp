#include "visitor_panel_view_fixture.h"

#include "visitor_panel_fixture.h"

#include "app/internet_connection_listeners.h"
#include "base/helpers/uri_helper.h"

#include <QDir>

namespace {

using json = nlohmann::ordered_json;

json entry(int minutesAgo, const char* type, json extra)
{
    json e{{"minutesAgo", minutesAgo}, {"type", type}};
    for (auto& [k, v] : extra.items())
        e[k] = v;
    return e;
}

json session(int minutesAgo, bool firstIsCall)
{
    json entries = json::array();
    if (firstIsCall)
        entries.push_back(entry(minutesAgo, "call", {{"caller", "+380441112233"}, {"callee", "1001"},
                                                     {"status", "ANSWER"}, {"duration", 125}, {"callId", "1700.5"}}));
    entries.push_back(entry(minutesAgo, "pageview", {{"title", "Pricing"}, {"path", "shop.test/pricing"}, {"time", 95}}));
    entries.push_back(entry(minutesAgo - 1, "pageview", {{"title", "Checkout"}, {"path", "shop.test/checkout"}, {"time", 40}}));
    if (!firstIsCall)
        entries.push_back(entry(minutesAgo - 2, "call", {{"caller", "+380441112233"}, {"callee", "1001"},
                                                         {"status", "ANSWER"}, {"callId", "1700.5"}}));
    return json{{"sessionData", entries},
                {"summarySession",
                 {{"browser", "Chrome"}, {"minutesAgo", minutesAgo}, {"device", "desktop"}, {"geostation", "eu"},
                  {"operatingSystem", "Linux"}, {"city", "Kyiv"}, {"countryIso", "UA"}}},
                {"utmSession",
                 {{"campaign", "spring"}, {"content", ""}, {"medium", "cpc"}, {"referral", "search.test"},
                  {"source", "ads"}, {"term", "phones"}}}};
}

} // namespace

VisitorPanelViewFixture::VisitorPanelViewFixture(QObject* parent) : QObject(parent)
{
    tvy::UriHelper::setOpener([this](const QUrl& url) {
        opened_ << url.toString();
        emit linksOpened();
        return true;
    });
}

VisitorPanelViewFixture::~VisitorPanelViewFixture() { tvy::UriHelper::setOpener({}); }

tvy::VistrelInfoTVYBlocFactory* VisitorPanelViewFixture::factory() const
{
    return fixture_ ? &fixture_->factory : nullptr;
}

void VisitorPanelViewFixture::start()
{
    fixture_.reset();
    fixture_ = std::make_unique<tvy::test::VisitorPanelFixture>();
    opened_.clear();
    emit reset();
}

void VisitorPanelViewFixture::setSections(bool general, bool topPages, bool allSessions)
{
    tvy::Settings settings;
    settings.vistrelSettings.enabledGeneralInfo = general;
    settings.vistrelSettings.enabledTopPagesForPeriod = topPages;
    settings.vistrelSettings.enabledAllSessionsForPeriod = allSessions;
    tvy::test::await(fixture_->panels.crm.settings->setSettings(settings));
}

void VisitorPanelViewFixture::setInsight(const QString& clientId, int pages, int sessions, bool firstIsCall)
{
    json top = json::array();
    for (int i = 0; i < pages; ++i)
        top.push_back(json{{"count", 10 - i}, {"minutesAgo", 60 * i}, {"path", "shop.test/p" + std::to_string(i)},
                           {"time", 30 + i}, {"title", "Page " + std::to_string(i + 1)}});
    json all = json::array();
    for (int i = 0; i < sessions; ++i)
        all.push_back(session(5 + 1440 * i, firstIsCall && i == 0));
    fixture_->visitors.setInsight(clientId.toStdString(),
                                  json{{"device", "desktop"}, {"browser", "Chrome"}, {"city", "Kyiv"},
                                       {"countryIso", "UA"}, {"source", "ads"}, {"medium", "cpc"},
                                       {"campaign", "spring"}, {"term", "phones"}, {"operatingSystem", "Linux"},
                                       {"referral", "search.test"}, {"sessionsForPeriod", sessions},
                                       {"forPeriodCalls", 3}, {"topPageviews", top}, {"allSessions", all}});
}

void VisitorPanelViewFixture::answerNextWithError(int code, const QString& message)
{
    fixture_->fake().scriptNext(tvy::test::FakePlatform::Reply::ofJson(
        json{{"id", "999"}, {"jsonrpc", "2.0"}, {"error", {{"code", code}, {"message", message.toStdString()}}}}));
}

void VisitorPanelViewFixture::delayNext(const QString& clientId, int ms)
{
    // A scripted answer stands in for the handler's: it is what the handler
    // would answer, only later.
    const json result = fixture_->visitors.insightResult(clientId.toStdString());
    fixture_->fake().scriptNext(
        tvy::test::FakePlatform::Reply::ofJson(json{{"id", "999"}, {"jsonrpc", "2.0"}, {"result", result}})
            .after(std::chrono::milliseconds(ms)));
}

void VisitorPanelViewFixture::live(const QString& clientId, bool flat)
{
    if (flat)
        fixture_->frame({{"event", "live"}, {"text", clientId.toStdString()}});
    else
        fixture_->frame({{"event", "live"}, {"text", {{"data", {{"clientId", clientId.toStdString()}}}}}});
}

void VisitorPanelViewFixture::internetBack() { tvy::internetConnectionListeners().notifyReachability(true); }

int VisitorPanelViewFixture::requests() const
{
    return int(fixture_->panels.crm.fake.rpcCalls("getTvyVistrelData").size());
}

void VisitorPanelViewFixture::addClient(int id, const QString& fullName, const QString& phone)
{
    fixture_->panels.crm.miniCrm.addClient(
        tvy::test::CrmFixture::kProjectId,
        tvy::test::FakeMiniCrm::client(id, tvy::test::CrmFixture::kProjectId, fullName.toStdString(),
                                       phone.toStdString()));
}

QString VisitorPanelViewFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_visitor_panel_view_fixture.cpp"
