#pragma once

// A scriptable stand-in for the Kelvora platform on loopback: one HTTP/1.1
// server for the JSON-RPC roles (POST /rpc/<role>), the REST services, and the
// event-channel WebSockets (/ws/<channel>/<id>). Every request is recorded.
//
//   FakePlatform fake;                       // listens on 127.0.0.1, port 0
//   fake.rpc("checkVersion", [](const json& p) { return json{{"severity", "minor"}}; });
//   fake.rpc("apiV3", "getCustomStatuses", ...);         // one role only
//   fake.rpcError("getClientIP", -32000, "boom");
//   fake.route("GET", "/v1/items", [](const auto& req) { return FakePlatform::Reply::ofJson(...); });
//   fake.scriptNext(FakePlatform::Reply::drop());          // the next request, whatever it is
//   client.rpc("checkVersion", fake.rpcUrl("tvyBackendApi"));
//   fake.rpcCalls("checkVersion").at(0).data["params"]

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace tvy::test {

class FakePlatform : public QObject {
    Q_OBJECT
public:
    using json = nlohmann::ordered_json;

    struct Request {
        QByteArray verb;
        QString path;  // without the query
        QString query; // without "?"
        std::vector<std::pair<QByteArray, QByteArray>> headers; // as sent, in order
        QByteArray body;
        nlohmann::ordered_json data; // the decoded body (null when none or not JSON)
        QString role;      // for /rpc/<role>
        QString rpcMethod; // for JSON-RPC calls
        QHostAddress peer; // the client's address
        // The segments a route's "{name}" placeholders matched.
        std::map<QString, QString> pathParams;

        // The first header of that name (any letter case), or none.
        std::optional<QByteArray> header(const QByteArray& name) const;
    };

    // One scripted answer.
    struct Reply {
        int status = 200;
        QByteArray body;                       // sent as it is
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds delay{0};    // real time before answering
        bool dropConnection = false;           // close the connection, no answer
        bool hang = false;                     // never answer
        // The body goes out in chunks spread over this time after the
        // headers (a slow line), not at once.
        std::chrono::milliseconds paced{0};

        static Reply ofJson(const nlohmann::ordered_json& body, int status = 200);
        static Reply withStatus(int status);
        static Reply drop();
        static Reply never();
        Reply after(std::chrono::milliseconds d) const
        {
            Reply r = *this;
            r.delay = d;
            return r;
        }
    };

    // A handler throws this to answer with a JSON-RPC "error" member.
    struct RpcError {
        std::optional<int> code;
        std::optional<std::string> message;
    };

    using RpcHandler = std::function<json(const json& params)>;
    using RestHandler = std::function<Reply(const Request&)>;

    explicit FakePlatform(QObject* parent = nullptr);
    ~FakePlatform() override;

    // Starts listening; false when the port is taken.
    bool listen(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const;
    QUrl baseUrl() const;                  // http://127.0.0.1:<port>
    QString rpcUrl(const QString& role) const;    // .../rpc/<role>
    QString restUrl(const QString& path) const;   // base + path
    QString wsUrl(const QString& channel) const;  // ws://.../ws/<channel>/ (the id follows)
    // Where a configuration role is served: the REST roles under
    // /rest/<role> and the reports web application under /reports/ (every
    // POST to /rpc/ counts as JSON-RPC), JSON-RPC roles at rpcUrl.
    QString serviceUrl(const QString& role) const;
    static QString servicePath(const QString& role);
    static bool isRestRole(const QString& role);

    // JSON-RPC methods, for every role or for one. The handler's value is the
    // "result"; throwing RpcError answers with an "error" member.
    void rpc(const QString& method, RpcHandler handler);
    void rpc(const QString& role, const QString& method, RpcHandler handler);
    // Whether `method` is answered for every role (by a handler or a fixed
    // reply), so that a default need not replace what a scenario set.
    bool answersRpc(const QString& method) const;
    void rpcResult(const QString& method, json result);
    void rpcError(const QString& method, std::optional<int> code, std::optional<std::string> message);
    // Any answer (status, raw body, delay, drop) for a method.
    void rpcReply(const QString& method, Reply reply);

    // REST routes by verb and path (the query is not part of it). A segment
    // "{name}" matches any one non-empty segment, found again in
    // Request::pathParams; an exact path wins over a pattern.
    void route(const QByteArray& verb, const QString& path, RestHandler handler);
    // Routes for every path that starts with `prefix`, when no exact route
    // or pattern matches; the longest prefix wins.
    void routePrefix(const QByteArray& verb, const QString& prefix, RestHandler handler);

    // Answers the next request, whatever it is, with `reply` (a queue).
    void scriptNext(Reply reply);

    // Loads methods, routes and scripted answers from a scenario document
    // (see the standalone executable).
    void loadScenario(const json& scenario);

    const std::vector<Request>& requests() const { return requests_; }
    std::vector<Request> rpcCalls(const QString& method) const;
    void clearRequests() { requests_.clear(); }

    // Event channels.
    struct WsPeer {
        QString channel;
        QString id;
        QUrl url;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
    };
    int wsConnectionCount(const QString& channel) const;
    // The peers that ever connected, in order.
    const std::vector<WsPeer>& wsPeers() const { return wsPeers_; }
    // Sends a text frame to every open socket of the channel.
    void sendEvent(const QString& channel, const json& frame);
    // Only to the sockets that connected with that id (/ws/<channel>/<id>).
    void sendEvent(const QString& channel, const QString& id, const json& frame);
    void sendText(const QString& channel, const QString& text);
    // Drops every open socket of the channel without a close handshake.
    void dropWebSockets(const QString& channel);
    // Frames sent to every new socket of the channel right after its handshake.
    void onWsConnect(const QString& channel, std::vector<json> frames) { greetings_[channel] = std::move(frames); }
    // Refuses new WebSocket handshakes (HTTP 503) while set.
    void setRefuseWebSockets(bool refuse) { refuseWebSockets_ = refuse; }
    const std::vector<QString>& wsReceived() const { return wsReceived_; }

signals:
    void requestReceived();
    void wsConnected(const QString& channel, const QString& id);

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(Connection* c);
    void handle(Connection* c, Request request);
    void send(Connection* c, const Reply& reply);
    void sendPaced(Connection* c, const Reply& reply, const QByteArray& head, bool close);
    RestHandler* prefixRoute(const QByteArray& verb, const QString& path);
    Reply answerRpc(Request& request);
    // The handler of the first pattern route that matches, filling the
    // request's path parameters; null when none does.
    RestHandler* matchPattern(Request& request);
    void onWebSocket();

    QTcpServer* server_ = nullptr;
    QWebSocketServer* wsServer_ = nullptr;
    std::map<QString, RpcHandler> rpcAny_;
    std::map<std::pair<QString, QString>, RpcHandler> rpcByRole_;
    std::map<QString, Reply> rpcReplies_;
    std::map<std::pair<QByteArray, QString>, RestHandler> routes_;
    std::map<std::pair<QByteArray, QString>, RestHandler> prefixRoutes_;
    std::deque<Reply> nextReplies_;
    std::vector<Request> requests_;
    std::vector<std::unique_ptr<Connection>> connections_;
    struct OpenWs {
        QString channel;
        QWebSocket* socket;
        QString id;
    };
    std::vector<OpenWs> openWs_;
    std::vector<WsPeer> wsPeers_;
    std::vector<QString> wsReceived_;
    std::map<QString, std::vector<json>> greetings_;
    bool refuseWebSockets_ = false;
};

} // namespace tvy::test
