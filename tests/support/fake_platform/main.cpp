// The fake platform as a process, for integration tests and the local stack:
//   telvoy-fake-platform --scenario scenario.json [--port N] [--media-dir DIR] [--update-dir DIR]
// It prints "listening <base-url>" on its first line of standard output.
// JSON-RPC roles answer at <base-url>/rpc/<role>; REST routes at their paths;
// event channels at ws://<host:port>/ws/<channel>/<id>. Scenario file:
//   {"rpc":  [{"method": "checkVersion", "role": "tvyBackendApi",   (role optional)
//              "result": {...}}                                      (or)
//             {"method": "m", "error": {"code": -32000, "message": "..."}}  (or)
//             {"method": "m", "status": 503, "body": {...}, "delayMs": 100, "drop": false, "hang": false}],
//    "rest": [{"verb": "GET", "path": "/v1/ping", "status": 200, "body": {...}, "delayMs": 0}],
//    "ws":   [{"channel": "notify", "onConnect": [{"event": "..."}]}],
//    "signIn": {"realm": "...", "agents": [...]},   (see FakeSignIn::installAgents:
//              sign-in that checks the agents' passwords as the platform does)
//    "messenger": {...},                           (see FakeMessenger: a stateful messenger
//              service with control routes under /control/messenger/)
//    "miniCrm": {"projects": [...], "crmCallers": [...]},   (see FakeMiniCrm::load:
//              the mini-CRM at <base-url>/rest/miniCRM and the CRM callers)
//    "powerDialer": {"base": "/rpc/powerDialer", "staffId": 5001, "rows": [...]},
//              (campaign rows handed out in order, see FakePowerDialer)
//    "directory": {"projects": [...]}}   (see FakeDirectory::load: the staff and
//              departments of "getProjectStaffList" and "getDepartments")
//    "history": {"projects": [...]}}     (see FakeCallHistory::load: own, missed and
//              AI voice agent calls, times relative to now)
//    "visitors": {"insights": {...}, "projects": [...]}  (see FakeVisitors: the
//              insight of web visitors and the visitors on the site now)
// REST roles (miniCRM, api, aiVoiceAgentBridgeApi) are served at
// <base-url>/rest/<role>, the reports web application at <base-url>/reports/.
// --update-dir serves the files of that folder (update builds and their
// signatures, by file name) at <base-url>/download/linux/<name>.
// Control routes for the tests that drive the process (loopback only):
//   POST /control/event {"channel": "wssMessageNotify", "frame": {...}}  a frame to the channel's sockets
//   POST /control/rpc-methods {}      {"methods": [...]}: the JSON-RPC methods called so far, in order
//   POST /control/requests {}         {"requests": ["POST /rest/miniCRM/contacts {body}", ...]}: verb, path
//                                     (with "?query" when it has one) and body (JSON, "null" when none) of
//                                     every request so far, in order
//   POST /control/history/add-call {"projectId": 1001, "call": {...row}}  a call at the head of the
//                                     project's own calls, as the platform lists a call that just ended
//   POST /control/history/remove-call {"projectId": 1001, "uniqueid": "..."}  takes it off again
//   POST /control/error-reports {}    {"events": [{...}]}: the events the error-reporting service took, in order
//   POST /control/mini-crm/add-client {"projectId": 1001, "id": 19, "fullName": "...", "phone": "+380..."}
//                                     a contact with one work phone, as another program of the platform makes one
//   POST /control/mini-crm/remove-client {"projectId": 1001, "id": 19}  takes a contact out again
//   POST /control/mini-crm/fail-next {"message": "..."}  the next mini-CRM answer is {"message": text}
// The error-reporting service (configuration role sentryWindows, a DSN such as
// "http://telvoy@127.0.0.1:PORT/errors/1") takes envelopes at
// /errors/api/<project>/envelope/: a header line, an item header line and the
// item, here one event.
#include "fake_intercom.h"
#include "fake_platform.h"
#include "fake_messenger.h"
#include "fake_directory.h"
#include "fake_call_history.h"
#include "fake_visitors.h"
#include "fake_mini_crm.h"
#include "fake_power_dialer.h"
#include "fake_sign_in.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption scenarioOpt("scenario", "Scenario file (JSON).", "file");
    QCommandLineOption portOpt("port", "Port on 127.0.0.1 (0: any free one).", "port", "0");
    QCommandLineOption mediaOpt("media-dir", "Folder with the files of the messenger's media, by file name.", "dir");
    parser.addOption(scenarioOpt);
    QCommandLineOption updateOpt("update-dir", "Folder with the update files served under /download/linux/.", "dir");
    parser.addOption(mediaOpt);
    parser.addOption(updateOpt);
    parser.addOption(portOpt);
    parser.process(app);

    tvy::test::FakePlatform fake;
    std::unique_ptr<tvy::test::FakeMessenger> messenger;
    tvy::test::FakeMiniCrm miniCrm;
    std::unique_ptr<tvy::test::FakePowerDialer> powerDialer;
    tvy::test::FakeDirectory directory;
    tvy::test::FakeCallHistory history;
    tvy::test::FakeVisitors visitors;
    if (parser.isSet(scenarioOpt)) {
        QFile file(parser.value(scenarioOpt));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read the scenario file\n");
            return 2;
        }
        const QByteArray bytes = file.readAll();
        auto scenario = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        if (scenario.is_discarded() || !scenario.is_object()) {
            std::fprintf(stderr, "the scenario file is not a JSON object\n");
            return 2;
        }
        try {
            fake.loadScenario(scenario);
            if (scenario.contains("signIn"))
                tvy::test::FakeSignIn::installAgents(fake, scenario["signIn"]);
            if (scenario.contains("messenger")) {
                messenger = std::make_unique<tvy::test::FakeMessenger>(scenario["messenger"]);
                messenger->install(fake);
                if (parser.isSet(mediaOpt))
                    messenger->loadMediaFolder(parser.value(mediaOpt));
            }
            if (scenario.contains("miniCrm")) {
                miniCrm.load(scenario["miniCrm"]);
                miniCrm.install(fake);
            }
            if (scenario.contains("powerDialer"))
                powerDialer = tvy::test::FakePowerDialer::fromScenario(fake, scenario["powerDialer"]);
            if (scenario.contains("directory")) {
                directory.load(scenario["directory"]);
                directory.install(fake);
            }
            if (scenario.contains("history")) {
                history.load(scenario["history"]);
                history.install(fake);
            }
            if (scenario.contains("visitors")) {
                visitors.load(scenario["visitors"]);
                visitors.install(fake);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bad scenario: %s\n", e.what());
            return 2;
        }
    }
    tvy::test::installFakeIntercom(fake);
    if (parser.isSet(updateOpt)) {
        const QString dir = parser.value(updateOpt);
        fake.route("GET", "/download/linux/{file}", [dir](const tvy::test::FakePlatform::Request& r) {
            const QString name = r.pathParams.at("file");
            if (name.contains('/') || name.startsWith('.'))
                return tvy::test::FakePlatform::Reply::withStatus(404);
            QFile file(dir + "/" + name);
            if (!file.open(QIODevice::ReadOnly))
                return tvy::test::FakePlatform::Reply::withStatus(404);
            tvy::test::FakePlatform::Reply reply;
            reply.body = file.readAll();
            reply.headers = {{"Content-Type", "application/octet-stream"}};
            return reply;
        });
    }
    auto control = [&fake](const char* path, std::function<tvy::test::FakePlatform::Reply(const nlohmann::ordered_json&)> act) {
        fake.route("POST", path, [act = std::move(act)](const tvy::test::FakePlatform::Request& r) {
            if (!r.peer.isLoopback())
                return tvy::test::FakePlatform::Reply::withStatus(403);
            if (!r.data.is_object())
                return tvy::test::FakePlatform::Reply::withStatus(400);
            return act(r.data);
        });
    };
    control("/control/event", [&fake](const nlohmann::ordered_json& body) {
        const auto channel = body.find("channel");
        const auto frame = body.find("frame");
        if (channel == body.end() || !channel->is_string() || frame == body.end() || !frame->is_object())
            return tvy::test::FakePlatform::Reply::withStatus(400);
        const QString name = QString::fromStdString(channel->get<std::string>());
        fake.sendEvent(name, *frame);
        return tvy::test::FakePlatform::Reply::ofJson({{"sockets", fake.wsConnectionCount(name)}});
    });
    control("/control/rpc-methods", [&fake](const nlohmann::ordered_json&) {
        auto methods = nlohmann::ordered_json::array();
        for (const auto& r : fake.requests())
            if (!r.rpcMethod.isEmpty())
                methods.push_back(r.rpcMethod.toStdString());
        return tvy::test::FakePlatform::Reply::ofJson({{"methods", methods}});
    });
    control("/control/requests", [&fake](const nlohmann::ordered_json&) {
        auto requests = nlohmann::ordered_json::array();
        for (const auto& r : fake.requests())
            if (!r.path.startsWith(QStringLiteral("/control/")))
                requests.push_back((r.verb + ' ' + r.path.toUtf8() + (r.query.isEmpty() ? "" : "?" + r.query.toUtf8()) +
                                    ' ')
                                       .toStdString() +
                                   r.data.dump());
        return tvy::test::FakePlatform::Reply::ofJson({{"requests", requests}});
    });
    const auto historyProject = [&history](const nlohmann::ordered_json& body) {
        const auto id = body.find("projectId");
        return id != body.end() && id->is_number_integer() ? history.project(id->get<std::int64_t>()) : nullptr;
    };
    control("/control/history/add-call", [historyProject](const nlohmann::ordered_json& body) {
        auto* project = historyProject(body);
        const auto call = body.find("call");
        if (!project || call == body.end() || !call->is_object() || !call->contains("uniqueid"))
            return tvy::test::FakePlatform::Reply::withStatus(400);
        project->myCalls.insert(project->myCalls.begin(), *call);
        return tvy::test::FakePlatform::Reply::ofJson({{"calls", project->myCalls.size()}});
    });
    control("/control/history/remove-call", [historyProject](const nlohmann::ordered_json& body) {
        auto* project = historyProject(body);
        const auto uniqueId = body.find("uniqueid");
        if (!project || uniqueId == body.end() || !uniqueId->is_string())
            return tvy::test::FakePlatform::Reply::withStatus(400);
        std::erase_if(project->myCalls,
                      [&](const auto& row) { return row.contains("uniqueid") && row["uniqueid"] == *uniqueId; });
        return tvy::test::FakePlatform::Reply::ofJson({{"calls", project->myCalls.size()}});
    });
    const auto crmProject = [&miniCrm](const nlohmann::ordered_json& body) {
        const auto id = body.find("projectId");
        return id != body.end() && id->is_number_integer() ? miniCrm.project(id->get<std::int64_t>()) : nullptr;
    };
    control("/control/mini-crm/add-client", [&miniCrm, crmProject](const nlohmann::ordered_json& body) {
        auto* project = crmProject(body);
        const auto id = body.find("id");
        if (!project || id == body.end() || !id->is_number_integer() || !body.value("fullName", nlohmann::ordered_json()).is_string() ||
            !body.value("phone", nlohmann::ordered_json()).is_string())
            return tvy::test::FakePlatform::Reply::withStatus(400);
        miniCrm.addClient(project->projectId,
                          tvy::test::FakeMiniCrm::client(id->get<std::int64_t>(), project->projectId,
                                                         body["fullName"].get<std::string>(),
                                                         body["phone"].get<std::string>()));
        return tvy::test::FakePlatform::Reply::ofJson({{"clients", project->clients.size()}});
    });
    control("/control/mini-crm/remove-client", [crmProject](const nlohmann::ordered_json& body) {
        auto* project = crmProject(body);
        const auto id = body.find("id");
        if (!project || id == body.end() || !id->is_number_integer())
            return tvy::test::FakePlatform::Reply::withStatus(400);
        std::erase_if(project->clients, [&](const auto& c) { return c.value("id", nlohmann::ordered_json()) == *id; });
        return tvy::test::FakePlatform::Reply::ofJson({{"clients", project->clients.size()}});
    });
    control("/control/mini-crm/fail-next", [&miniCrm](const nlohmann::ordered_json& body) {
        if (!body.value("message", nlohmann::ordered_json()).is_string())
            return tvy::test::FakePlatform::Reply::withStatus(400);
        miniCrm.failNextWith(body["message"].get<std::string>());
        return tvy::test::FakePlatform::Reply::ofJson(nlohmann::ordered_json::object());
    });
    auto errorEvents = nlohmann::ordered_json::array();
    fake.route("POST", "/errors/api/{project}/envelope/", [&errorEvents](const tvy::test::FakePlatform::Request& r) {
        const QList<QByteArray> lines = r.body.split('\n');
        if (lines.size() < 3)
            return tvy::test::FakePlatform::Reply::withStatus(400);
        auto event = nlohmann::ordered_json::parse(lines[2].constData(), lines[2].constData() + lines[2].size(),
                                                   nullptr, false);
        if (event.is_discarded() || !event.is_object())
            return tvy::test::FakePlatform::Reply::withStatus(400);
        errorEvents.push_back(event);
        return tvy::test::FakePlatform::Reply::ofJson({{"id", event.value("event_id", "")}});
    });
    control("/control/error-reports", [&errorEvents](const nlohmann::ordered_json&) {
        return tvy::test::FakePlatform::Reply::ofJson({{"events", errorEvents}});
    });
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535 || !fake.listen(quint16(port))) {
        std::fprintf(stderr, "cannot listen\n");
        return 3;
    }
    std::printf("listening %s\n", fake.baseUrl().toString().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
