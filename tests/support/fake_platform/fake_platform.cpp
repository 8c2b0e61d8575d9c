/*
 * Turns bytes from local TCP sockets into recorded HTTP requests, picks an answer for each and
 * writes it back. Data runs from onNewConnection() to onReadyRead(), which cuts complete requests
 * out of a per-connection buffer, then to handle(), which chooses the reply and passes it to
 * send() or sendPaced(). A connection's busy flag holds back its next request until the current
 * answer is done. WebSocket handshakes leave this path early: the socket goes to a
 * QWebSocketServer and comes back in onWebSocket(). Everything is driven by Qt signals and timers,
 * so the thread's event loop must be running.
 */
#include "fake_platform.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cstdio>

namespace tvy::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // A scripted status outside this table still needs some phrase to make a complete status line.
    default: return "Status";
    }
}

// Bounds both the look ahead for a WebSocket handshake and how much may pile up in the buffer
// without a blank line ending the headers.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
// Compared with the declared Content-Length, so an oversized request is cut off before its body is
// collected.
constexpr qsizetype kMaxBodyBytes = 16 * 1024 * 1024;

} // namespace

// Scans in the order sent, so the first of several equal names wins. None means the header is
// absent; an empty value means it was sent empty.
std::optional<QByteArray> FakePlatform::Request::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

// Sets no Content-Type, because send() adds the JSON one when a reply names none.
FakePlatform::Reply FakePlatform::Reply::ofJson(const nlohmann::ordered_json& body, int status)
{
    Reply r;
    r.status = status;
    r.body = QByteArray::fromStdString(body.dump());
    return r;
}
// The body repeats the status: withStatus(503) sends {"status":503}.
FakePlatform::Reply FakePlatform::Reply::withStatus(int status)
{
    Reply r;
    r.status = status;
    r.body = QByteArray::fromStdString(nlohmann::ordered_json{{"status", status}}.dump());
    return r;
}
// The status and body stay at their defaults and are not sent, since send() aborts the socket
// before writing anything.
FakePlatform::Reply FakePlatform::Reply::drop()
{
    Reply r;
    r.dropConnection = true;
    return r;
}
// handle() looks at hang before delay, so after() has no effect on such a reply.
FakePlatform::Reply FakePlatform::Reply::never()
{
    Reply r;
    r.hang = true;
    return r;
}

// Held by unique_ptr in connections_, so its address stays fixed while the vector grows and
// lambdas can capture a plain pointer. A null socket means the connection was closed or handed
// off; code that runs later must check it first.
struct FakePlatform::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool busy = false;     // an answer is pending (delayed or hanging)
    bool handedOff = false; // now a WebSocket
};

FakePlatform::FakePlatform(QObject* parent) : QObject(parent)
{
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &FakePlatform::onNewConnection);
    // Does not listen on a port of its own; it only receives sockets that onReadyRead() passes to
    // handleConnection().
    wsServer_ = new QWebSocketServer(QStringLiteral("fake-platform"), QWebSocketServer::NonSecureMode, this);
    connect(wsServer_, &QWebSocketServer::newConnection, this, &FakePlatform::onWebSocket);
}

FakePlatform::~FakePlatform()
{
    for (auto& c : connections_) {
        if (c->socket) {
            // abort() emits disconnected at once, so the slots are detached first to keep them
            // from running in the middle of destruction.
            c->socket->disconnect(this);
            c->socket->abort();
        }
    }
}

// With port 0 the system picks a free port, which port() reports afterwards. URLs built before a
// successful listen() carry port 0.
bool FakePlatform::listen(quint16 port, const QHostAddress& address) { return server_->listen(address, port); }
quint16 FakePlatform::port() const { return server_->serverPort(); }
QUrl FakePlatform::baseUrl() const
{
    return QUrl(QStringLiteral("http://%1:%2").arg(server_->serverAddress().toString()).arg(port()));
}
QString FakePlatform::rpcUrl(const QString& role) const { return baseUrl().toString() + "/rpc/" + role; }
QString FakePlatform::restUrl(const QString& path) const { return baseUrl().toString() + path; }
// Ends in a slash so that the caller can append the id, the third path part that onWebSocket()
// reads.
QString FakePlatform::wsUrl(const QString& channel) const
{
    return QStringLiteral("ws://%1:%2/ws/%3/").arg(server_->serverAddress().toString()).arg(port()).arg(channel);
}

bool FakePlatform::isRestRole(const QString& role)
{
    return role == QLatin1String("miniCRM") || role == QLatin1String("api") ||
           role == QLatin1String("aiVoiceAgentBridgeApi");
}

// For example "api" gives "/rest/api", "reports" gives "/reports/" and "apiV3" gives "/rpc/apiV3".
QString FakePlatform::servicePath(const QString& role)
{
    if (isRestRole(role))
        return "/rest/" + role;
    if (role == QLatin1String("reports"))
        return QStringLiteral("/reports/");
    return "/rpc/" + role;
}

QString FakePlatform::serviceUrl(const QString& role) const { return restUrl(servicePath(role)); }

void FakePlatform::rpc(const QString& method, RpcHandler handler) { rpcAny_[method] = std::move(handler); }
// Methods registered for a single role are not counted, since other roles would still get "Method
// not found".
bool FakePlatform::answersRpc(const QString& method) const
{
    return rpcAny_.count(method) > 0 || rpcReplies_.count(method) > 0;
}
// answerRpc() looks here before the handlers for every role, so one role can differ from the
// general answer.
void FakePlatform::rpc(const QString& role, const QString& method, RpcHandler handler)
{
    rpcByRole_[{role, method}] = std::move(handler);
}
void FakePlatform::rpcResult(const QString& method, json result)
{
    // The handler keeps its own copy of the result and returns a fresh one per call, so it can
    // answer repeatedly.
    rpc(method, [result = std::move(result)](const json&) { return result; });
}
void FakePlatform::rpcError(const QString& method, std::optional<int> code, std::optional<std::string> message)
{
    // The return type is spelled out because a lambda that only throws would be deduced as void. A
    // code or message that is not set is left out of the "error" object.
    rpc(method, [code, message](const json&) -> json { throw RpcError{code, message}; });
}
// Sent as it stands, without a JSON-RPC envelope or the caller's id, and it takes precedence over
// handlers for the same method.
void FakePlatform::rpcReply(const QString& method, Reply reply) { rpcReplies_[method] = std::move(reply); }
void FakePlatform::route(const QByteArray& verb, const QString& path, RestHandler handler)
{
    // Upper case matches the verb as onReadyRead() stores it. Exact paths and "{name}" patterns
    // share this map, and a second registration of the same key replaces the first.
    routes_[{verb.toUpper(), path}] = std::move(handler);
}
void FakePlatform::routePrefix(const QByteArray& verb, const QString& prefix, RestHandler handler)
{
    prefixRoutes_[{verb.toUpper(), prefix}] = std::move(handler);
}
void FakePlatform::scriptNext(Reply reply) { nextReplies_.push_back(std::move(reply)); }

std::vector<FakePlatform::Request> FakePlatform::rpcCalls(const QString& method) const
{
    // Copies, so the result survives clearRequests(). Calls answered through scriptNext() are
    // found too, but a POST taken by an exact route is not, as its rpcMethod stays empty.
    std::vector<Request> out;
    std::copy_if(requests_.begin(), requests_.end(), std::back_inserter(out),
                 [&](const Request& r) { return r.rpcMethod == method; });
    return out;
}

void FakePlatform::onNewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is drained.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto conn = std::make_unique<Connection>();
        conn->socket = socket;
        Connection* c = conn.get();
        connections_.push_back(std::move(conn));
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        // The record of a closed connection stays until the fake goes: a
        // disconnect can come in the middle of reading or answering on it.
        connect(socket, &QTcpSocket::disconnected, this, [c] {
            if (c->handedOff || !c->socket)
                return;
            // The socket is the sender of this signal, so it must not be deleted before the slot
            // returns. Clearing the pointer tells pending timers that the peer is gone.
            c->socket->deleteLater();
            c->socket = nullptr;
        });
    }
}

// Runs on new bytes, and is also called after a delayed or paced answer to take up requests that
// were buffered meanwhile.
void FakePlatform::onReadyRead(Connection* c)
{
    if (!c->socket || c->handedOff)
        return;
    // A WebSocket handshake is handed over before any byte is taken.
    if (c->buffer.isEmpty() && !c->busy) {
        // Peeking leaves the handshake in the socket, where the WebSocket server has to read it
        // itself. An incomplete head also stays there and is looked at again on the next signal.
        const QByteArray peek = c->socket->peek(kMaxHeaderBytes);
        const qsizetype end = peek.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // While handshakes are refused, the request goes on as plain HTTP and gets its 503 in
        // handle().
        if (peek.left(end).toLower().contains("upgrade: websocket") && !refuseWebSockets_) {
            c->handedOff = true;
            // Our slots are detached before the handover, so that only the WebSocket server reads
            // from the socket from here on.
            c->socket->disconnect(this);
            QTcpSocket* socket = std::exchange(c->socket, nullptr);
            wsServer_->handleConnection(socket);
            return;
        }
    }
    c->buffer += c->socket->readAll();
    // One read may hold several requests. They are handled in order until one leaves the
    // connection busy or closes it; the rest wait in the buffer.
    while (!c->busy && c->socket) {
        const qsizetype end = c->buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (c->buffer.size() > kMaxHeaderBytes)
                c->socket->abort();
            return;
        }
        const QList<QByteArray> lines = c->buffer.left(end).split('\n');
        Request req;
        req.peer = c->socket->peerAddress();
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() < 2) {
            c->socket->abort();
            return;
        }
        req.verb = first[0].toUpper();
        const QByteArray target = first[1];
        const qsizetype q = target.indexOf('?');
        // "GET /v1/items?page=2 HTTP/1.1" gives the path "/v1/items" and the query "page=2".
        // Neither is percent-decoded.
        req.path = QString::fromUtf8(q < 0 ? target : target.left(q));
        req.query = q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            QByteArray name = line.left(colon).trimmed();
            QByteArray value = line.mid(colon + 1).trimmed();
            // Text that is not a number reads as 0, so the request counts as having no body.
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
            req.headers.emplace_back(std::move(name), std::move(value));
        }
        // A negative length would upset the offsets below, so it ends the connection just as an
        // oversized one does.
        if (length < 0 || length > kMaxBodyBytes) {
            c->socket->abort();
            return;
        }
        // The 4 is the blank line's "\r\n\r\n": with end at 100 and a body of 20 bytes, the
        // request takes 124. Until they are all in, nothing is removed and the head is parsed
        // again on the next read.
        if (c->buffer.size() < end + 4 + length)
            return; // the body is still on its way
        req.body = c->buffer.mid(end + 4, length);
        // Taken out before handle() runs, so that what remains in the buffer starts with the next
        // request.
        c->buffer.remove(0, end + 4 + length);
        handle(c, std::move(req));
    }
}

// Tries a fixed reply, then the role's own handler, then the one for every role. The errors built
// here go out with HTTP status 200, as JSON-RPC reports them in the body.
FakePlatform::Reply FakePlatform::answerRpc(Request& req)
{
    const json& envelope = req.data;
    const json id = envelope.is_object() && envelope.contains("id") ? envelope["id"] : json();
    if (!envelope.is_object() || !envelope.contains("method") || !envelope["method"].is_string())
        return Reply::ofJson({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -32600}, {"message", "Invalid Request"}}}});
    // Written into the request itself, which handle() records afterwards; rpcCalls() searches by
    // it.
    req.rpcMethod = QString::fromStdString(envelope["method"].get<std::string>());
    if (auto it = rpcReplies_.find(req.rpcMethod); it != rpcReplies_.end())
        return it->second;
    RpcHandler* handler = nullptr;
    if (auto it = rpcByRole_.find({req.role, req.rpcMethod}); it != rpcByRole_.end())
        handler = &it->second;
    else if (auto any = rpcAny_.find(req.rpcMethod); any != rpcAny_.end())
        handler = &any->second;
    if (!handler) {
        // Named in the server's log: a program asking for a method this
        // platform lacks goes down its error path, which a test or bench may
        // not mean to measure.
        std::fprintf(stderr, "rpc: no method %s for role %s\n", qPrintable(req.rpcMethod), qPrintable(req.role));
        return Reply::ofJson(
            {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -32601}, {"message", "Method not found"}}}});
    }
    // Handlers get an empty object when "params" is missing, so they can look up keys without
    // checking for null.
    const json params = envelope.contains("params") ? envelope["params"] : json::object();
    try {
        json result = (*handler)(params);
        return Reply::ofJson({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
    } catch (const RpcError& e) {
        // Starts as an object so that an RpcError with neither code nor message still answers with
        // "error": {}.
        json error = json::object();
        if (e.code)
            error["code"] = *e.code;
        if (e.message)
            error["message"] = *e.message;
        return Reply::ofJson({{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(error)}});
    }
}

// The order of the branches is the precedence: scripted replies, refused upgrades, exact routes,
// JSON-RPC, patterns, prefixes, then 404. A POST under /rpc/ therefore never reaches a pattern or
// prefix route.
void FakePlatform::handle(Connection* c, Request req)
{
    if (!req.body.isEmpty()) {
        // Parses without exceptions: bad JSON comes back as a discarded value, which is turned
        // into null so that handlers see an ordinary value.
        req.data = json::parse(req.body.constData(), req.body.constData() + req.body.size(), nullptr, false);
        if (req.data.is_discarded())
            req.data = nullptr;
    }
    Reply reply;
    const bool isRpc = req.verb == "POST" && req.path.startsWith(QLatin1String("/rpc/"));
    // Drops the five characters of "/rpc/", so "/rpc/apiV3" gives the role "apiV3".
    if (isRpc)
        req.role = req.path.mid(5);
    // A WebSocket handshake that is accepted was handed off before this point and so does not use
    // up a scripted reply.
    if (!nextReplies_.empty()) {
        reply = std::move(nextReplies_.front());
        nextReplies_.pop_front();
        // answerRpc() is skipped here, so the method name is filled in for rpcCalls().
        if (isRpc && req.data.is_object() && req.data.contains("method") && req.data["method"].is_string())
            req.rpcMethod = QString::fromStdString(req.data["method"].get<std::string>());
    } else if (req.header("upgrade") && refuseWebSockets_) {
        reply = Reply::withStatus(503);
        // Makes send() close the connection once the refusal is written.
        reply.headers.emplace_back("Connection", "close");
    } else if (auto it = routes_.find({req.verb, req.path}); it != routes_.end()) {
        // An exact route wins, also a POST under /rpc/ (a REST service
        // served beside the JSON-RPC roles, such as the power dialer's).
        reply = it->second(req);
    } else if (isRpc) {
        reply = answerRpc(req);
    } else if (RestHandler* pattern = matchPattern(req)) {
        reply = (*pattern)(req);
    } else if (RestHandler* prefixed = prefixRoute(req.verb, req.path)) {
        reply = (*prefixed)(req);
    } else {
        reply = Reply::ofJson({{"error", "not found"}}, 404);
    }
    // Recorded only after the answer is chosen, when rpcMethod and pathParams are filled in; a
    // handler that looks at requests() does not find its own call yet. The signal below still
    // comes before the answer is sent.
    requests_.push_back(std::move(req));
    emit requestReceived();

    if (reply.hang) {
        // Nothing clears this flag again, so later requests on the connection are buffered but not
        // answered.
        c->busy = true;
        return;
    }
    if (reply.delay.count() > 0) {
        c->busy = true;
        QTimer::singleShot(reply.delay, this, [this, c, reply] {
            if (!c->socket)
                return; // the peer went away meanwhile
            // Cleared before send(), because a paced reply sets it again for its own duration.
            c->busy = false;
            send(c, reply);
            // Bytes that came during the delay are already in the buffer and may bring no further
            // readyRead, so they are taken up here.
            if (c->socket && !c->buffer.isEmpty())
                onReadyRead(c);
        });
        return;
    }
    send(c, reply);
}

FakePlatform::RestHandler* FakePlatform::prefixRoute(const QByteArray& verb, const QString& path)
{
    RestHandler* best = nullptr;
    // Starts below zero so that even an empty prefix can match. For "/rest/miniCRM/contacts", the
    // prefix "/rest/miniCRM" (13) beats "/rest/" (6).
    qsizetype length = -1;
    for (auto& [key, handler] : prefixRoutes_) {
        if (key.first == verb && path.startsWith(key.second) && key.second.size() > length) {
            best = &handler;
            length = key.second.size();
        }
    }
    return best;
}

FakePlatform::RestHandler* FakePlatform::matchPattern(Request& req)
{
    const QStringList segments = req.path.split(u'/');
    // Goes by the map's key order, not the order of registration, so that decides between two
    // patterns that both match.
    for (auto& [key, handler] : routes_) {
        if (key.first != req.verb || !key.second.contains(u'{'))
            continue;
        const QStringList pattern = key.second.split(u'/');
        // A trailing slash adds an empty segment: "/contacts/{id}" matches "/contacts/17" but not
        // "/contacts/17/".
        if (pattern.size() != segments.size())
            continue;
        std::map<QString, QString> params;
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            const QString& p = pattern[i];
            if (p.startsWith(u'{') && p.endsWith(u'}'))
                matches = !segments[i].isEmpty() && (params[p.mid(1, p.size() - 2)] = segments[i], true);
            else
                matches = p == segments[i];
        }
        if (matches) {
            // Set only on a full match, so a pattern that fails halfway leaves no parameters
            // behind.
            req.pathParams = std::move(params);
            return &handler;
        }
    }
    return nullptr;
}

void FakePlatform::send(Connection* c, const Reply& reply)
{
    if (!c->socket)
        return;
    if (reply.dropConnection) {
        c->socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
    bool hasType = false;
    bool close = false;
    for (const auto& [n, v] : reply.headers) {
        out += n + ": " + v + "\r\n";
        hasType |= n.compare("content-type", Qt::CaseInsensitive) == 0;
        // Only the value "close" ends the connection; otherwise it stays open for the next
        // request.
        close |= n.compare("connection", Qt::CaseInsensitive) == 0 && v.toLower() == "close";
    }
    if (!hasType)
        out += "Content-Type: application/json; charset=utf-8\r\n";
    // Tells the client where the body ends, which it needs on a connection that stays open.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    if (reply.paced.count() > 0 && !reply.body.isEmpty()) {
        sendPaced(c, reply, out, close);
        return;
    }
    out += reply.body;
    c->socket->write(out);
    // Unlike abort(), this lets the bytes already written go out before closing.
    if (close)
        c->socket->disconnectFromHost();
}

void FakePlatform::sendPaced(Connection* c, const Reply& reply, const QByteArray& head, bool close)
{
    // Twenty chunks, one per tick: the client sees the body arrive bit by
    // bit. The connection takes no other request until the last chunk.
    constexpr int kChunks = 20;
    c->busy = true;
    c->socket->write(head);
    auto* timer = new QTimer(this);
    // A paced time of 2000 ms gives a tick of 100 ms; very short times are held at 1 ms.
    timer->setInterval(std::max<std::chrono::milliseconds>(reply.paced / kChunks, std::chrono::milliseconds(1)));
    // Rounded up so that twenty chunks are enough: 1001 bytes make chunks of 51. A body shorter
    // than twenty bytes goes out one byte per tick and finishes early.
    const qsizetype chunk = std::max<qsizetype>(1, (reply.body.size() + kChunks - 1) / kChunks);
    // The body is copied into the timer's lambda because the caller's reply may be gone by the
    // first tick.
    connect(timer, &QTimer::timeout, this, [this, c, timer, body = reply.body, chunk, close,
                                       sent = qsizetype(0)]() mutable {
        if (!c->socket) { // the client went away (a cancelled download)
            timer->deleteLater();
            return;
        }
        c->socket->write(body.mid(sent, chunk));
        sent += chunk;
        if (sent < body.size())
            return;
        timer->deleteLater();
        c->busy = false;
        if (close)
            c->socket->disconnectFromHost();
        else if (!c->buffer.isEmpty())
            onReadyRead(c);
    });
    timer->start();
}

void FakePlatform::onWebSocket()
{
    while (QWebSocket* ws = wsServer_->nextPendingConnection()) {
        // The socket starts out as a child of the WebSocket server; from here the fake platform
        // owns it.
        ws->setParent(this);
        const QUrl url = ws->requestUrl();
        // /ws/<channel>/<id>
        const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
        WsPeer peer;
        peer.url = url;
        peer.channel = parts.value(1);
        peer.id = parts.value(2);
        const QNetworkRequest request = ws->request();
        for (const QByteArray& name : request.rawHeaderList())
            peer.headers.emplace_back(name, request.rawHeader(name));
        // Kept after the socket closes, as the history of peers, while openWs_ lists only sockets
        // that can still be sent to.
        wsPeers_.push_back(peer);
        openWs_.push_back({peer.channel, ws, peer.id});
        connect(ws, &QWebSocket::textMessageReceived, this, [this](const QString& m) { wsReceived_.push_back(m); });
        connect(ws, &QWebSocket::disconnected, this, [this, ws] {
            // Removed from the list before deletion, so that sendText() and sendEvent() do not
            // reach a deleted socket.
            openWs_.erase(std::remove_if(openWs_.begin(), openWs_.end(), [ws](const OpenWs& o) { return o.socket == ws; }),
                          openWs_.end());
            ws->deleteLater();
        });
        // Greetings are sent before wsConnected is emitted, so events sent by a listener follow
        // them.
        if (auto it = greetings_.find(peer.channel); it != greetings_.end()) {
            for (const json& frame : it->second)
                ws->sendTextMessage(QString::fromStdString(frame.dump()));
        }
        emit wsConnected(peer.channel, peer.id);
    }
}

int FakePlatform::wsConnectionCount(const QString& channel) const
{
    return int(std::count_if(openWs_.begin(), openWs_.end(), [&](const OpenWs& o) { return o.channel == channel; }));
}

void FakePlatform::sendEvent(const QString& channel, const json& frame)
{
    sendText(channel, QString::fromStdString(frame.dump()));
}

void FakePlatform::sendEvent(const QString& channel, const QString& id, const json& frame)
{
    const QString text = QString::fromStdString(frame.dump());
    for (const auto& o : openWs_) {
        if (o.channel == channel && o.id == id)
            o.socket->sendTextMessage(text);
    }
}

void FakePlatform::sendText(const QString& channel, const QString& text)
{
    for (const auto& o : openWs_) {
        if (o.channel == channel)
            o.socket->sendTextMessage(text);
    }
}

void FakePlatform::dropWebSockets(const QString& channel)
{
    // Works on a copy, because abort() can emit disconnected at once and that slot erases from
    // openWs_ during the loop.
    const auto open = openWs_;
    for (const auto& o : open) {
        if (o.channel == channel)
            o.socket->abort();
    }
}

void FakePlatform::loadScenario(const json& scenario)
{
    // Shared by the "rpc" and "rest" entries. "body" is JSON written out again, "rawBody" is a
    // string sent unchanged, and "body" wins when both are given.
    auto replyOf = [](const json& entry) {
        Reply r;
        r.status = entry.value("status", 200);
        if (entry.contains("body"))
            r.body = QByteArray::fromStdString(entry["body"].dump());
        else if (entry.contains("rawBody"))
            r.body = QByteArray::fromStdString(entry["rawBody"].get<std::string>());
        r.delay = std::chrono::milliseconds(entry.value("delayMs", 0));
        r.dropConnection = entry.value("drop", false);
        r.hang = entry.value("hang", false);
        return r;
    };
    if (auto it = scenario.find("rpc"); it != scenario.end()) {
        for (const json& entry : *it) {
            const QString method = QString::fromStdString(entry.at("method").get<std::string>());
            const QString role = QString::fromStdString(entry.value("role", std::string()));
            // One of these keys makes the entry a fixed HTTP answer for the method under every
            // role, with no JSON-RPC envelope added.
            if (entry.contains("status") || entry.contains("body") || entry.contains("rawBody") ||
                entry.contains("drop") || entry.contains("hang") || entry.contains("delayMs")) {
                rpcReply(method, replyOf(entry));
                continue;
            }
            RpcHandler handler;
            if (entry.contains("error")) {
                const json error = entry["error"];
                std::optional<int> code;
                std::optional<std::string> message;
                if (error.contains("code"))
                    code = error["code"].get<int>();
                if (error.contains("message"))
                    message = error["message"].get<std::string>();
                handler = [code, message](const json&) -> json { throw RpcError{code, message}; };
            } else {
                // An entry with neither "error" nor "result" answers with a null result.
                handler = [result = entry.value("result", json())](const json&) { return result; };
            }
            if (role.isEmpty())
                rpc(method, std::move(handler));
            else
                rpc(role, method, std::move(handler));
        }
    }
    if (auto it = scenario.find("ws"); it != scenario.end()) {
        for (const json& entry : *it) {
            const json frames = entry.value("onConnect", json::array());
            // Replaces the greetings set earlier for this channel; an entry without "onConnect"
            // leaves none.
            onWsConnect(QString::fromStdString(entry.at("channel").get<std::string>()),
                        std::vector<json>(frames.begin(), frames.end()));
        }
    }
    if (auto it = scenario.find("rest"); it != scenario.end()) {
        for (const json& entry : *it) {
            Reply r = replyOf(entry);
            // Goes through route(), so a scenario path may hold "{name}" segments, though the
            // answer is the same for each match. The verb defaults to GET, while a missing "path"
            // throws.
            route(QByteArray::fromStdString(entry.value("verb", std::string("GET"))),
                  QString::fromStdString(entry.at("path").get<std::string>()), [r](const Request&) { return r; });
        }
    }
}

} // namespace tvy::test

#include "moc_fake_platform.cpp"
