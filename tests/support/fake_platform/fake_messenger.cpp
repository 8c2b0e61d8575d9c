#include "support/fake_platform/fake_messenger.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace tvy::test {

using json = nlohmann::ordered_json;
using RpcError = FakePlatform::RpcError;

namespace {

const char* kSmsProviders[] = {"telnyx", "peoplefone", "didww", "turbosms", "tmobile", "playpl", "sms"};

bool isSms(const std::string& channel)
{
    return std::any_of(std::begin(kSmsProviders), std::end(kSmsProviders), [&](const char* p) { return channel == p; });
}

std::string digits(const std::string& text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c >= '0' && c <= '9'; });
    return out;
}

json timestampOf(const QDateTime& utc)
{
    return json{{"date", utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000")).toStdString()},
                {"timezone_type", 3},
                {"timezone", "UTC"}};
}

QDateTime timeOf(const json& item)
{
    QDateTime t = QDateTime::fromString(QString::fromStdString(item["timestamp"]["date"].get<std::string>()).left(19),
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

std::string idText(const json& item)
{
    auto it = item.find("message_id");
    if (it == item.end())
        return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string text(const json& params, const char* key)
{
    auto it = params.find(key);
    if (it == params.end() || !it->is_string())
        throw RpcError{-32602, "Invalid params: " + std::string(key)};
    return it->get<std::string>();
}

} // namespace

FakeMessenger::FakeMessenger(const json& scenario)
{
    projectId_ = scenario.value("projectId", std::int64_t(0));
    for (const json& m : scenario.value("managers", json::array()))
        managers_.emplace_back(m.at("ketuId").get<std::string>(), m.value("name", std::string()));
    templates_ = scenario.value("templates", json::object());
    integrations_ = scenario.value("integrations", json::array());
    smsNumbers_ = scenario.value("smsNumbers", json::array());

    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const json& d : scenario.value("dialogs", json::array())) {
        Dialog dialog;
        dialog.id = d.at("id").get<std::string>();
        dialog.channel = d.value("channel", std::string("chat"));
        const std::string state = d.value("state", std::string("open"));
        dialog.state = state == "queued" ? State::queued : state == "closed" ? State::closed : State::open;
        if (d.contains("manager") && d["manager"].is_string())
            dialog.manager = d["manager"].get<std::string>();
        dialog.userName = d.value("userName", std::string());
        dialog.fio = d.value("fio", std::string());
        dialog.phone = d.value("phone", std::string());
        dialog.crmName = d.value("crmName", std::string());
        dialog.externalChatId = d.value("externalChatId", "ext-" + dialog.id);
        dialog.googleClientId = d.value("googleClientId", std::string());
        dialog.unreadCount = d.value("unreadCount", std::int64_t(0));
        if (d.contains("draft") && d["draft"].is_string())
            dialog.draft = d["draft"].get<std::string>();
        if (d.contains("smsNumber") && d["smsNumber"].is_string())
            dialog.smsNumber = d["smsNumber"].get<std::string>();
        dialog.transferredBy = d.contains("transferredBy") ? std::optional(d["transferredBy"].get<std::string>())
                                                           : std::nullopt;
        dialog.needIntroduce = d.value("needIntroduce", false);
        dialog.sessionId = "s-" + dialog.id;

        std::vector<json> sources;
        const int generated = d.value("generatedMessages", 0);
        for (int i = 0; i < generated; ++i) {
            const bool manager = i % 2 == 1;
            sources.push_back(json{{"from", manager ? "manager" : "client"},
                                   {"text", (manager ? "Answer " : "Question ") + std::to_string(i / 2 + 1)}});
        }
        for (const json& m : d.value("messages", json::array()))
            sources.push_back(m);
        const QDateTime end = now.addSecs(-60 * d.value("minutesAgo", 5));
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const json& s = sources[i];
            const QDateTime at = end.addSecs(-60 * qint64(sources.size() - 1 - i));
            json item;
            if (s.contains("event")) {
                item = event(s["event"].get<std::string>(),
                             s.contains("manager") ? std::optional(s["manager"].get<std::string>()) : std::nullopt,
                             s.contains("target") ? std::optional(s["target"].get<std::string>()) : std::nullopt);
            } else {
                item = message(s.value("from", std::string("client")) == "manager", s.value("text", std::string()),
                               dialog.sessionId);
                if (s.contains("media")) {
                    item["media"] = s["media"];
                    registerMedia(dialog, item);
                }
            }
            item["timestamp"] = timestampOf(at);
            dialog.items.push_back(std::move(item));
        }
        dialog.closedAt = end.toSecsSinceEpoch();
        dialogs_.push_back(std::move(dialog));
    }
}

void FakeMessenger::failWith(const std::string& method, int code, std::string message)
{
    failures_[method] = {code, std::move(message)};
}

void FakeMessenger::check(const std::string& method) const
{
    if (auto it = failures_.find(method); it != failures_.end())
        throw RpcError{it->second.first, it->second.second};
}

FakeMessenger::Dialog* FakeMessenger::find(const std::string& id)
{
    auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const Dialog& d) { return d.id == id; });
    return it == dialogs_.end() ? nullptr : &*it;
}

const FakeMessenger::Dialog* FakeMessenger::dialog(const std::string& id) const
{
    return const_cast<FakeMessenger*>(this)->find(id);
}

FakeMessenger::Dialog& FakeMessenger::openDialog(const json& params)
{
    Dialog* d = find(text(params, "dialogId"));
    if (!d || d->state == State::closed)
        throw RpcError{-32004, std::string("Dialog not found")};
    return *d;
}

std::string FakeMessenger::managerName(const std::optional<std::string>& ketuId) const
{
    for (const auto& [id, name] : managers_)
        if (ketuId && id == *ketuId)
            return name;
    return ketuId.value_or("");
}

json FakeMessenger::message(bool fromManager, const std::string& text, const std::string& session)
{
    json m = json::object();
    m["message_id"] = nextMessageId_++;
    m["text"] = text;
    m["system"] = false;
    m["direction"] = fromManager ? 0 : 1;
    m["timestamp"] = timestampOf(QDateTime::currentDateTimeUtc());
    m["dialog_session_id"] = session;
    return m;
}

json FakeMessenger::event(const std::string& type, const std::optional<std::string>& manager,
                          const std::optional<std::string>& target)
{
    json e = json::object();
    e["type"] = "dialog_event";
    e["event_type"] = type;
    if (manager) {
        e["manager_id"] = *manager;
        e["manager_name"] = managerName(manager);
    }
    if (target) {
        e["target_manager_id"] = *target;
        e["target_manager_name"] = managerName(target);
    }
    e["timestamp"] = timestampOf(QDateTime::currentDateTimeUtc());
    return e;
}

void FakeMessenger::push(const std::optional<std::string>& ketuId, const std::string& name, json body)
{
    if (!fake_)
        return;
    const json frame{{"eventid", name}, {"text", std::move(body)}};
    if (ketuId)
        fake_->sendEvent(kChannel, QString::fromStdString(*ketuId), frame);
    else
        fake_->sendEvent(kChannel, frame);
}

namespace {

// The newest item that is a message (events have no text).
const json* lastMessageOf(const FakeMessenger::Dialog& d)
{
    for (auto it = d.items.rbegin(); it != d.items.rend(); ++it)
        if (!it->contains("type"))
            return &*it;
    return nullptr;
}

json lastText(const json* last)
{
    if (!last)
        return nullptr;
    const std::string t = last->value("text", std::string());
    return t.empty() ? json(nullptr) : json(t);
}

std::int64_t activity(const FakeMessenger::Dialog& d)
{
    return d.items.empty() ? 0 : timeOf(d.items.back()).toSecsSinceEpoch();
}

} // namespace

json FakeMessenger::strictForm(const Dialog& d) const
{
    const json* last = lastMessageOf(d);
    json j = json::object();
    j["id"] = d.id;
    j["external_chat_id"] = d.externalChatId;
    j["userName"] = d.userName;
    j["integrationName"] = d.channel;
    j["googleClientId"] = d.googleClientId;
    j["fio"] = d.fio;
    j["phone"] = d.phone;
    j["crmName"] = d.crmName;
    j["lastMessage"] = lastText(last);
    j["direction"] = last ? (*last)["direction"] : json(1);
    if (last && last->contains("media") && !(*last)["media"].empty())
        j["lastMessageMediaType"] = (*last)["media"][0].value("file_type", std::string("file"));
    if (d.transferredBy)
        j["transferredByFio"] = *d.transferredBy;
    j["lastMessageTime"] = last ? json(timeOf(*last).toSecsSinceEpoch()) : json(nullptr);
    j["unreadCount"] = d.unreadCount;
    j["draft_text"] = d.draft ? json(*d.draft) : json(nullptr);
    j["assignedManager"] = d.manager ? json{{"id", *d.manager}, {"name", managerName(d.manager)}} : json(nullptr);
    return j;
}

json FakeMessenger::projectForm(const Dialog& d) const
{
    // The project lists use the other spellings of the service.
    const json* last = lastMessageOf(d);
    json j = json::object();
    j["id"] = d.id;
    j["externalChatId"] = d.externalChatId;
    j["userName"] = d.userName;
    j["integrationName"] = d.channel;
    j["fio"] = d.fio;
    j["phone"] = d.phone;
    j["crmName"] = d.crmName;
    j["lastMessage"] = lastText(last);
    j["lastMessageDirection"] = last ? json(std::to_string((*last)["direction"].get<int>())) : json(nullptr);
    j["lastMessageAt"] =
        last ? json(timeOf(*last).toString(Qt::ISODate).toStdString()) : json(nullptr);
    j["unreadCount"] = d.unreadCount;
    j["assignedManager"] = d.manager ? json{{"id", *d.manager}, {"name", managerName(d.manager)}} : json(nullptr);
    if (d.state == State::closed)
        j["closedAt"] = d.closedAt;
    return j;
}

json FakeMessenger::page(std::vector<const Dialog*> dialogs, const json& params, bool strict, bool closed) const
{
    const std::string channel = params.value("channel", std::string());
    std::int64_t smsTotal = 0, chatTotal = 0, unread = 0;
    for (const Dialog* d : dialogs) {
        (isSms(d->channel) ? smsTotal : chatTotal) += 1;
        unread += d->unreadCount;
    }
    if (!channel.empty())
        dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(),
                                     [&](const Dialog* d) { return isSms(d->channel) != (channel == "sms"); }),
                      dialogs.end());
    std::stable_sort(dialogs.begin(), dialogs.end(), [closed](const Dialog* a, const Dialog* b) {
        return closed ? a->closedAt > b->closedAt : activity(*a) > activity(*b);
    });
    const std::int64_t offset = params.value("offset", std::int64_t(0));
    const std::int64_t limit = params.value("limit", std::int64_t(50));
    json list = json::array();
    for (std::int64_t i = offset; i < std::int64_t(dialogs.size()) && i < offset + limit; ++i)
        list.push_back(strict ? strictForm(*dialogs[std::size_t(i)]) : projectForm(*dialogs[std::size_t(i)]));
    json out = json::object();
    out["dialogs"] = std::move(list);
    out["total"] = dialogs.size();
    out["hasMore"] = offset + limit < std::int64_t(dialogs.size());
    out["smsTotal"] = smsTotal;
    out["chatTotal"] = chatTotal;
    out["totalUnreadCount"] = unread;
    return out;
}

bool FakeMessenger::clientWrites(const std::string& dialogId, const std::string& words)
{
    Dialog* d = find(dialogId);
    if (!d || d->state == State::closed)
        return false;
    json m = message(false, words, d->sessionId);
    d->items.push_back(m);
    d->unreadCount += 1;
    push(d->manager, "message_from_ketu",
         json{{"dialog_id", d->id}, {"lastMessage", json::array({m})}, {"client", d->userName},
              {"unread_count", d->unreadCount}});
    return true;
}

std::string FakeMessenger::queueDialog(const std::string& channel)
{
    Dialog d;
    const int n = nextDialog_++;
    d.id = "q-" + std::to_string(n);
    while (find(d.id))
        d.id += "-" + std::to_string(n);
    d.channel = channel;
    d.state = State::queued;
    d.userName = "Visitor " + std::to_string(n);
    d.phone = isSms(channel) ? "+4420794600" + std::to_string(10 + n % 90) : "";
    d.externalChatId = "ext-" + d.id;
    d.sessionId = "s-" + d.id;
    d.items.push_back(message(false, "Hello, is anyone there?", d.sessionId));
    d.unreadCount = 1;
    dialogs_.push_back(d);
    push(std::nullopt, "new_dialog_ketu", json{{"dialog_id", d.id}});
    return d.id;
}

bool FakeMessenger::returnToQueue(const std::string& dialogId)
{
    Dialog* d = find(dialogId);
    if (!d || d->state != State::open)
        return false;
    const auto manager = d->manager;
    d->items.push_back(event("return_to_queue", manager));
    d->state = State::queued;
    d->manager.reset();
    push(manager, "frozen_dialog_returned_ketu", json{{"dialog_id", d->id}});
    push(std::nullopt, "new_dialog_ketu", json{{"dialog_id", d->id}});
    return true;
}

bool FakeMessenger::clearCounter(const std::string& dialogId)
{
    Dialog* d = find(dialogId);
    if (!d || d->state == State::closed)
        return false;
    d->unreadCount = 0;
    push(d->manager, "dialog_counter_cleared_ketu", json{{"dialog_id", d->id}});
    return true;
}

void FakeMessenger::setProjectDialogsAccess(bool hasAccess)
{
    push(std::nullopt, "projectDialogsAccessChanged", json{{"isHasAccessToProjectDialogs", hasAccess}});
}

bool FakeMessenger::closeByTimeout(const std::string& dialogId)
{
    Dialog* d = find(dialogId);
    if (!d || d->state == State::closed)
        return false;
    d->items.push_back(event("close_auto", std::nullopt));
    d->state = State::closed;
    d->closedAt = QDateTime::currentSecsSinceEpoch();
    push(d->manager, "dialog_closed_ketu", json{{"dialog_id", d->id}, {"isAutoClosedByTimeout", true}});
    return true;
}

void FakeMessenger::install(FakePlatform& fake)
{
    fake_ = &fake;
    auto ketu = [this, &fake](const char* method, std::function<json(const json&)> handler) {
        fake.rpc("ketu", method, [this, method, handler = std::move(handler)](const json& params) {
            check(method);
            return handler(params);
        });
    };
    auto backend = [this, &fake](const char* method, std::function<json(const json&)> handler) {
        fake.rpc("tvyBackendApi", method, [this, method, handler = std::move(handler)](const json& params) {
            check(method);
            return handler(params);
        });
    };
    auto assignedTo = [this](const json& params) -> Dialog& {
        Dialog& d = openDialog(params);
        if (d.manager != text(params, "managerId"))
            throw RpcError{-32003, std::string("Dialog is assigned to another manager")};
        return d;
    };

    ketu("getOpenedDialogsByManagerPaginated", [this](const json& p) {
        const std::string manager = text(p, "managerId");
        std::vector<const Dialog*> mine;
        for (const Dialog& d : dialogs_)
            if (d.state == State::open && d.manager == manager)
                mine.push_back(&d);
        return page(mine, p, true, false);
    });
    ketu("getDialogsWithOutManager", [this](const json&) {
        return json(std::count_if(dialogs_.begin(), dialogs_.end(),
                                  [](const Dialog& d) { return d.state == State::queued; }));
    });
    ketu("getProjectDialogs", [this](const json& p) {
        std::vector<const Dialog*> open;
        for (const Dialog& d : dialogs_)
            if (d.state != State::closed)
                open.push_back(&d);
        return page(open, p, false, false);
    });
    ketu("getClosedDialogs", [this](const json& p) {
        std::vector<const Dialog*> closed;
        for (const Dialog& d : dialogs_)
            if (d.state == State::closed)
                closed.push_back(&d);
        return page(closed, p, false, true);
    });
    ketu("getClientHistoryMessages", [this](const json& p) {
        Dialog* d = find(text(p, "dialogId"));
        if (!d)
            throw RpcError{-32004, std::string("Dialog not found")};
        const std::int64_t limit = p.value("limit", std::int64_t(25));
        std::size_t end = d->items.size();
        if (p.contains("messageId") && p["messageId"].is_string()) {
            const std::string before = p["messageId"].get<std::string>();
            auto it = std::find_if(d->items.begin(), d->items.end(),
                                   [&](const json& item) { return idText(item) == before; });
            end = std::size_t(it - d->items.begin());
        }
        const std::size_t start = end > std::size_t(limit) ? end - std::size_t(limit) : 0;
        json out = json::object();
        // A page of the history comes newest first, as the service sends it.
        std::vector<json> page(d->items.begin() + std::ptrdiff_t(start), d->items.begin() + std::ptrdiff_t(end));
        std::reverse(page.begin(), page.end());
        out["messages"] = json(std::move(page));
        out["client"] = d->userName;
        out["fio"] = d->fio;
        out["phone"] = d->phone;
        out["smsNumber"] = d->smsNumber ? json(*d->smsNumber) : json(nullptr);
        out["needIntroduce"] = d->needIntroduce;
        out["isLastMessages"] = start == 0;
        if (d->draft)
            out["draft_message"] = json{{"text", *d->draft}};
        return out;
    });
    ketu("getDialogMessages", [this](const json& p) {
        Dialog* d = find(text(p, "dialogId"));
        if (!d)
            throw RpcError{-32004, std::string("Dialog not found")};
        json out = json::object();
        out["messages"] = json(std::vector<json>(d->items.rbegin(), d->items.rend())); // newest first
        out["client"] = d->userName;
        out["fio"] = d->fio;
        out["phone"] = d->phone;
        out["smsNumber"] = d->smsNumber ? json(*d->smsNumber) : json(nullptr);
        return out;
    });
    ketu("sendMessage", [this, assignedTo](const json& p) {
        Dialog& d = assignedTo(p);
        json m = message(true, text(p, "msg"), text(p, "dialogSessionId"));
        d.items.push_back(m);
        d.draft.reset();
        d.unreadCount = 0;
        push(d.manager, "message_from_ketu",
             json{{"dialog_id", d.id}, {"lastMessage", json::array({m})}, {"client", d.userName},
                  {"unread_count", 0}});
        return json(true);
    });
    ketu("saveDraft", [assignedTo](const json& p) {
        Dialog& d = assignedTo(p);
        const std::string draft = text(p, "text");
        d.draft = draft.empty() ? std::nullopt : std::optional(draft);
        return json(true);
    });
    ketu("closeDialog", [this, assignedTo](const json& p) {
        Dialog& d = assignedTo(p);
        d.items.push_back(event("close_manual", d.manager));
        d.state = State::closed;
        d.closedAt = QDateTime::currentSecsSinceEpoch();
        push(d.manager, "dialog_closed_ketu", json{{"dialog_id", d.id}, {"isAutoClosedByTimeout", false}});
        return json(true);
    });
    ketu("transferDialog", [this](const json& p) {
        Dialog& d = openDialog(p);
        const std::string from = text(p, "fromManagerId");
        const std::string to = text(p, "toManagerId");
        if (d.manager != from)
            throw RpcError{-32003, std::string("Dialog is assigned to another manager")};
        d.items.push_back(event("transfer", from, to));
        if (p.contains("message") && p["message"].is_string())
            d.items.push_back(message(true, p["message"].get<std::string>(), d.sessionId));
        d.manager = to;
        d.transferredBy = managerName(from);
        push(to, "dialog_transfer_ketu", json{{"dialog_id", d.id}, {"from_manager_fio", managerName(from)}});
        return json(true);
    });
    ketu("assignFreeDialogToManager", [this](const json& p) {
        const std::string manager = text(p, "managerId");
        auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [](const Dialog& d) { return d.state == State::queued; });
        if (it == dialogs_.end())
            throw RpcError{-32005, std::string("No free dialogs")};
        it->state = State::open;
        it->manager = manager;
        it->items.push_back(event("take_from_queue", manager));
        push(std::nullopt, "dialog_taken_ketu", json{{"dialog_id", it->id}, {"manager_id", manager}});
        return json{{"dialogId", it->id}};
    });
    ketu("initiateNewDialogByManager", [this](const json& p) {
        const std::string manager = text(p, "managerId");
        const std::string external = text(p, "externalClientId");
        auto it = std::find_if(dialogs_.begin(), dialogs_.end(),
                               [&](const Dialog& d) { return d.externalChatId == external; });
        if (it == dialogs_.end() || it->state != State::closed)
            return json(false);
        it->state = State::open;
        it->manager = manager;
        it->sessionId = "s-" + it->id + "-" + std::to_string(nextMessageId_);
        it->items.push_back(event("reopen", manager));
        it->items.push_back(message(true, text(p, "text"), it->sessionId));
        push(std::nullopt, "dialog_taken_ketu", json{{"dialog_id", it->id}, {"manager_id", manager}});
        return json(true);
    });
    ketu("getExternalClientIdByDialogId", [this](const json& p) {
        Dialog* d = find(text(p, "dialogId"));
        if (!d)
            throw RpcError{-32004, std::string("Dialog not found")};
        return json{{"externalClientId", d->externalChatId}};
    });
    ketu("findOpenDialogByExternalClientId", [this](const json& p) {
        const std::string external = text(p, "externalClientId");
        for (const Dialog& d : dialogs_)
            if (d.externalChatId == external && d.state != State::closed)
                return strictForm(d);
        throw RpcError{-32004, std::string("Dialog not found")};
    });
    ketu("requestPhoneNumber", [this, assignedTo](const json& p) {
        Dialog& d = assignedTo(p);
        d.items.push_back(message(true, text(p, "text"), d.sessionId));
        return json(true);
    });
    ketu("requestNeedIntroduce", [assignedTo](const json& p) {
        assignedTo(p).needIntroduce = true;
        return json(true);
    });
    ketu("getProjectTemplates", [this](const json&) { return templates_; });
    ketu("getMediaUploadUrl", [this, assignedTo](const json& p) {
        return json{{"url", newUploadUrl(assignedTo(p).id).toStdString()}};
    });
    fake.routePrefix("GET", "/storage/file/", [this](const FakePlatform::Request& r) { return serveFile(r); });
    fake.routePrefix("POST", "/media/upload/", [this](const FakePlatform::Request& r) { return receiveUpload(r); });
    ketu("getActiveIntegrations", [this](const json&) { return integrations_; });
    ketu("findOpenSmsDialogsByPhone", [this](const json& p) {
        const std::string phone = digits(text(p, "phone"));
        json out = json::array();
        for (const Dialog& d : dialogs_)
            if (d.state != State::closed && isSms(d.channel) && !phone.empty() && digits(d.phone) == phone)
                out.push_back(strictForm(d));
        return out;
    });
    ketu("initiateNewSmsDialogByManager", [this](const json& p) {
        Dialog d;
        d.id = "sms-" + std::to_string(nextDialog_++);
        d.channel = text(p, "transport");
        d.manager = text(p, "managerId");
        d.phone = text(p, "to");
        d.smsNumber = text(p, "from");
        d.externalChatId = "ext-" + d.id;
        d.sessionId = "s-" + d.id;
        json m = message(true, text(p, "text"), d.sessionId);
        d.items.push_back(m);
        dialogs_.push_back(d);
        push(d.manager, "message_from_ketu",
             json{{"dialog_id", d.id}, {"lastMessage", json::array({m})}, {"client", ""}, {"unread_count", 0}});
        return json{{"dialogId", d.id}};
    });
    backend("fillUpMessengerData", [this](const json& p) {
        filledUp_.push_back(p);
        return json("Client saved");
    });
    backend("getNumbersForSms", [this](const json&) { return smsNumbers_; });

    // The local stack's hands on the service: outside loopback nobody reaches them.
    auto control = [&fake](const char* path, std::function<FakePlatform::Reply(const json&)> act) {
        fake.route("POST", path, [act = std::move(act)](const FakePlatform::Request& r) {
            if (!r.peer.isLoopback())
                return FakePlatform::Reply::withStatus(403);
            if (!r.data.is_object())
                return FakePlatform::Reply::withStatus(400);
            return act(r.data);
        });
    };
    control("/control/messenger/client-says", [this](const json& body) {
        const bool ok = clientWrites(body.value("dialogId", std::string()), body.value("text", std::string()));
        return ok ? FakePlatform::Reply::ofJson({{"ok", true}})
                  : FakePlatform::Reply::ofJson({{"error", "no such open dialog"}}, 404);
    });
    control("/control/messenger/new-dialog", [this](const json& body) {
        return FakePlatform::Reply::ofJson({{"dialogId", queueDialog(body.value("channel", std::string("chat")))}});
    });
    auto byDialog = [](bool ok) {
        return ok ? FakePlatform::Reply::ofJson({{"ok", true}})
                  : FakePlatform::Reply::ofJson({{"error", "no such open dialog"}}, 404);
    };
    control("/control/messenger/return-to-queue", [this, byDialog](const json& body) {
        return byDialog(returnToQueue(body.value("dialogId", std::string())));
    });
    control("/control/messenger/counter-cleared", [this, byDialog](const json& body) {
        return byDialog(clearCounter(body.value("dialogId", std::string())));
    });
    control("/control/messenger/access", [this](const json& body) {
        // The script sends words: "on" or "true" grant, anything else withdraws.
        const auto v = body.find("hasAccess");
        const bool on = v != body.end() && (v->is_boolean() ? v->get<bool>()
                                                             : v->is_string() && (*v == "on" || *v == "true"));
        setProjectDialogsAccess(on);
        return FakePlatform::Reply::ofJson({{"ok", true}});
    });
    control("/control/messenger/slow-media", [this](const json& body) {
        // The local stack's script sends words: "4" as well as 4.
        const auto v = body.find("seconds");
        double seconds = 0;
        if (v != body.end() && v->is_number())
            seconds = v->get<double>();
        else if (v != body.end() && v->is_string())
            seconds = QString::fromStdString(v->get<std::string>()).toDouble();
        const std::string id = body.value("mediaId", std::string());
        if (!media(id) || !(seconds >= 0 && seconds <= 600))
            return FakePlatform::Reply::ofJson({{"error", "no such media item or no time from 0 to 600 s"}}, 404);
        paceMedia(id, std::chrono::milliseconds(qint64(seconds * 1000)));
        return FakePlatform::Reply::ofJson({{"ok", true}});
    });
    control("/control/messenger/close-by-timeout", [this](const json& body) {
        const bool ok = closeByTimeout(body.value("dialogId", std::string()));
        return ok ? FakePlatform::Reply::ofJson({{"ok", true}})
                  : FakePlatform::Reply::ofJson({{"error", "no such open dialog"}}, 404);
    });
}

void FakeMessenger::registerMedia(const Dialog& dialog, const json& item)
{
    for (const json& m : item["media"]) {
        MediaFile f;
        const json& id = m.contains("id") ? m["id"] : json();
        f.id = id.is_string() ? id.get<std::string>() : id.dump();
        f.dialogId = dialog.id;
        f.messageId = idText(item);
        f.fileName = QUrl::fromPercentEncoding(QByteArray::fromStdString(m.value("file_name", std::string())))
                         .toStdString();
        f.mimeType = m.value("mime_type", std::string("application/octet-stream"));
        if (auto old = media_.find(f.id); old != media_.end())
            f.bytes = old->second.bytes;
        media_[f.id] = std::move(f);
    }
}

QString FakeMessenger::newUploadUrl(const std::string& dialogId)
{
    const std::string id = "u-" + std::to_string(nextUpload_++);
    uploadDialogs_[id] = dialogId;
    return fake_->restUrl(
        QStringLiteral("/media/upload/%1/%2").arg(QString::fromStdString(dialogId), QString::fromStdString(id)));
}

void FakeMessenger::putMedia(const std::string& mediaId, QByteArray bytes) { media_[mediaId].bytes = std::move(bytes); }

int FakeMessenger::loadMediaFolder(const QString& folder)
{
    int found = 0;
    for (auto& [id, f] : media_) {
        QFile file(QDir(folder).filePath(QString::fromStdString(f.fileName)));
        if (!f.fileName.empty() && file.open(QIODevice::ReadOnly)) {
            f.bytes = file.readAll();
            ++found;
        }
    }
    return found;
}

const FakeMessenger::MediaFile* FakeMessenger::media(const std::string& mediaId) const
{
    auto it = media_.find(mediaId);
    return it == media_.end() ? nullptr : &it->second;
}

std::string FakeMessenger::mediaHash(const std::string& mediaId, const std::string& messageId) const
{
    const qint64 now = (now_ ? now_() : QDateTime::currentDateTimeUtc()).toSecsSinceEpoch();
    const qint64 day = now - (((now % 86400) + 86400) % 86400);
    const QByteArray inner = QByteArray::fromStdString(mediaId) + ":" + QByteArray::number(day) + ":" +
                             QByteArray::fromStdString(messageId);
    const QByteArray md5 = QCryptographicHash::hash(inner, QCryptographicHash::Md5).toHex();
    return QCryptographicHash::hash(md5, QCryptographicHash::Sha256).toHex().toStdString();
}

FakePlatform::Reply FakeMessenger::serveFile(const FakePlatform::Request& r)
{
    const std::string id = QUrl::fromPercentEncoding(r.path.mid(QStringLiteral("/storage/file/").size()).toUtf8())
                               .toStdString();
    const MediaFile* f = media(id);
    if (!f || f->bytes.isEmpty())
        return FakePlatform::Reply::ofJson({{"error", {{"description", "Media not found"}}}}, 404);
    const auto hash = r.header("kv-media-hash");
    if (!hash || !r.header("kv-timestamp") || hash->toStdString() != mediaHash(f->id, f->messageId))
        return FakePlatform::Reply::ofJson({{"error", {{"description", "Forbidden"}}}}, 403);
    FakePlatform::Reply reply;
    reply.body = f->bytes;
    reply.headers.emplace_back("Content-Type", QByteArray::fromStdString(f->mimeType));
    if (auto pace = paced_.find(id); pace != paced_.end())
        reply.paced = pace->second;
    return reply;
}

void FakeMessenger::paceMedia(const std::string& mediaId, std::chrono::milliseconds over)
{
    if (over.count() > 0)
        paced_[mediaId] = over;
    else
        paced_.erase(mediaId);
}

namespace {

struct FormFile {
    std::string fileName, contentType;
    QByteArray bytes;
};

// The part of a multipart form with the given field name.
std::optional<FormFile> formField(const FakePlatform::Request& r, const QByteArray& field)
{
    const QByteArray type = r.header("content-type").value_or(QByteArray());
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return std::nullopt;
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size();
        if (r.body.mid(start, 2) == "--")
            break;
        const qsizetype next = r.body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const QByteArray part = r.body.mid(start + 2, next - start - 2); // after the line end
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split >= 0) {
            FormFile f;
            bool named = false;
            for (const QByteArray& line : part.left(split).split('\n')) {
                const QByteArray l = line.trimmed();
                const QByteArray lower = l.toLower();
                if (lower.startsWith("content-disposition:")) {
                    named = l.contains("name=\"" + field + "\"");
                    const qsizetype fn = l.indexOf("filename=\"");
                    if (fn >= 0) {
                        QByteArray name;
                        for (qsizetype i = fn + 10; i < l.size() && l[i] != '"'; ++i) {
                            if (l[i] == '\\' && i + 1 < l.size())
                                ++i;
                            name += l[i];
                        }
                        f.fileName = name.toStdString();
                    }
                } else if (lower.startsWith("content-type:")) {
                    f.contentType = l.mid(13).trimmed().toStdString();
                }
            }
            if (named) {
                f.bytes = part.mid(split + 4);
                return f;
            }
        }
        pos = next + 2;
    }
    return std::nullopt;
}

std::string kindOf(const std::string& mime)
{
    for (const char* kind : {"image", "video", "audio"})
        if (mime.rfind(std::string(kind) + "/", 0) == 0)
            return kind;
    return "file";
}

} // namespace

FakePlatform::Reply FakeMessenger::receiveUpload(const FakePlatform::Request& r)
{
    const QStringList segments = r.path.mid(QStringLiteral("/media/upload/").size()).split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty() || segments.size() > 2)
        return FakePlatform::Reply::ofJson({{"error", {{"description", "Not found"}}}}, 404);
    const std::string id = segments.last().toStdString();
    std::string dialogId;
    if (auto it = uploadDialogs_.find(id); it != uploadDialogs_.end())
        dialogId = it->second;
    else if (const MediaFile* known = media(id))
        dialogId = known->dialogId;
    Dialog* d = find(dialogId);
    if (!d || (segments.size() == 2 && segments.first().toStdString() != dialogId))
        return FakePlatform::Reply::ofJson({{"error", {{"description", "Not found"}}}}, 404);
    if (uploadFailure_)
        return FakePlatform::Reply::ofJson({{"error", {{"code", -1}, {"description", uploadFailure_->second}}}},
                                           uploadFailure_->first);
    const auto form = formField(r, "file");
    if (!form)
        return FakePlatform::Reply::ofJson({{"error", {{"description", "No file"}}}}, 400);
    const std::string mime = form->contentType.empty() ? "application/octet-stream" : form->contentType;
    json m = message(true, "", d->sessionId);
    const std::string encoded = QUrl::toPercentEncoding(QString::fromStdString(form->fileName)).toStdString();
    m["media"] = json::array({json{{"id", id},
                                   {"file_name", encoded},
                                   {"file_type", kindOf(mime)},
                                   {"mime_type", mime},
                                   {"size", form->bytes.size()},
                                   {"status", 1},
                                   {"thumbnail", false}}});
    d->items.push_back(m);
    registerMedia(*d, m);
    media_[id].bytes = form->bytes;
    if (fake_) {
        const json uploaded{{"eventid", "message_media_uploaded"},
                            {"id", id},
                            {"dialog_id", d->id},
                            {"type", kindOf(mime)},
                            {"meta",
                             {{"file_name", encoded},
                              {"size", form->bytes.size()},
                              {"mime_type", mime},
                              {"thumbnail", false}}}};
        if (d->manager)
            fake_->sendEvent(kChannel, QString::fromStdString(*d->manager), uploaded);
    }
    push(d->manager, "message_from_ketu",
         json{{"dialog_id", d->id}, {"lastMessage", json::array({m})}, {"client", d->userName}, {"unread_count", 0}});
    return FakePlatform::Reply::ofJson({{"id", id}});
}

} // namespace tvy::test
