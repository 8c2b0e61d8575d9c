#include "data_providers/events/desktop_events_data_provider.h"

#include "base/app_config.h"
#include "base/app_logs.h"
#include "base/env/app_stage.h"
#include "base/helpers/json_input.h"
#include "data_providers/events/event_payload_readers.h"
#include "models/account/app_status.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <unordered_map>

namespace tvy {

namespace {

using Json = nlohmann::ordered_json;

// Frames carry chat texts, names, phone numbers and CRM maps: the log keeps
// their size only (the event's name is logged on its own).
std::string framePreview(const std::string& frame) { return "size:" + std::to_string(frame.size()); }

// Calls `cb` with `args()` when set; a missing callback is passed over, or is
// a failure of this record when the event requires it.
template <class Cb, class Args>
void call(const Cb& cb, bool required, Args&& args)
{
    if (!cb) {
        if (required)
            throw EventFrameError("the record has no callback for this event");
        return;
    }
    std::apply(cb, args());
}

std::optional<std::int64_t> customStatusId(const Json& frame)
{
    auto it = frame.find("customStatusId");
    if (it == frame.end())
        return std::nullopt;
    return json_input::wholeNumberOrText<std::int64_t>(*it);
}

// The visitor's client id of a "live" frame: under "text" → "data" →
// "clientId"; frames that carry it flat give it as the text of "text", else
// of "data", else of "clientId".
std::string liveClientId(const Json& m)
{
    const auto text = m.find("text");
    if (text != m.end() && text->is_object())
        return eventJson.text(eventJson.object(*text, "data"), "clientId");
    for (const char* key : {"text", "data", "clientId"})
        if (const auto it = m.find(key); it != m.end() && it->is_string())
            return it->get<std::string>();
    throw EventFrameError("the live event names no client id");
}

using Handler = std::function<void(EventsListener&, const Json& frame)>;

// One row per event name, in the order of the record's callbacks.
const std::unordered_map<std::string, Handler>& eventTable()
{
    static const std::unordered_map<std::string, Handler> table = {
        {"new_dialog_ketu", [](EventsListener& l, const Json&) { call(l.onNewDialogEvent, true, [] { return std::tuple{}; }); }},
        {"dialog_taken_ketu", [](EventsListener& l, const Json&) { call(l.onDialogTakenEvent, false, [] { return std::tuple{}; }); }},
        {"dialog_closed_ketu",
         [](EventsListener& l, const Json& m) {
             call(l.onDialogClosedEvent, false, [&] {
                 const Json& t = eventJson.object(m, "text");
                 return std::tuple{eventJson.text(t, "dialog_id"), eventJson.boolean(t, "isAutoClosedByTimeout")};
             });
         }},
        {"outboundCall",
         [](EventsListener& l, const Json& m) {
             call(l.onOutBoundCallEvent, false, [&] {
                 const Json& t = eventJson.object(m, "text");
                 return std::tuple{eventJson.text(t, "to"), eventJson.text(t, "from")};
             });
         }},
        {"live",
         [](EventsListener& l, const Json& m) {
             call(l.onLiveEvent, false, [&] { return std::tuple{liveClientId(m)}; });
         }},
        {"crmData",
         [](EventsListener& l, const Json& m) {
             call(l.onCrmData, false, [&] {
                 const Json& t = eventJson.object(m, "text");
                 return std::tuple<std::string, const Json&>{eventJson.text(t, "caller"), t};
             });
         }},
        {"transferCall",
         [](EventsListener& l, const Json& m) {
             call(l.onTransferCall, false, [&] {
                 const Json& t = eventJson.object(m, "text");
                 return std::tuple{eventJson.text(t, "originClid"), eventJson.text(t, "caller"),
                                   eventJson.text(t, "to"), eventJson.optText(t, "clientId")};
             });
         }},
        {"contactsSyncedMiniCrm",
         [](EventsListener& l, const Json&) { call(l.onContactsSyncedMiniCrm, false, [] { return std::tuple{}; }); }},
        {"autoDndNotification",
         [](EventsListener& l, const Json&) { call(l.onAutoDndNotification, true, [] { return std::tuple{}; }); }},
        {"statusChanged",
         [](EventsListener& l, const Json& m) {
             const auto sip = eventJson.optText(m, "sipname");
             const auto status = eventJson.optText(m, "status");
             const auto initiatorName = eventJson.optText(m, "changeStatusInitiator");
             const auto initiator =
                 initiatorName ? changeStatusInitiatorFromName(*initiatorName) : std::nullopt;
             if (!sip || !status || !initiator)
                 return;
             call(l.onStatusChanged, true, [&] { return std::tuple{*sip, *status, *initiator, customStatusId(m)}; });
         }},
        {"message_from_ketu",
         [](EventsListener& l, const Json& m) {
             call(l.onChatMessage, true, [&] { return std::tuple{readDialogChat(eventJson.object(m, "text"))}; });
         }},
        {"message_media_download_fail",
         [](EventsListener& l, const Json& m) {
             call(l.onChatMediaMessageError, false, [&] { return std::tuple{readMediaError(m)}; });
         }},
        {"message_delivery_error",
         [](EventsListener& l, const Json& m) {
             call(l.onChatMessageDeliveryError, false,
                  [&] { return std::tuple{eventJson.text(m, "dialog_id"), eventJson.optInteger(m, "error_code")}; });
         }},
        {"message_media_uploaded",
         [](EventsListener& l, const Json& m) {
             call(l.onChatMediaUploaded, false, [&] { return std::tuple{readMediaUploaded(m)}; });
         }},
        {"receivedPhoneNumber",
         [](EventsListener& l, const Json& m) {
             call(l.onReceivedPhoneNumber, true, [&] {
                 const Json& t = eventJson.object(m, "text");
                 return std::tuple{eventJson.text(t, "dialog_id"), eventJson.text(t, "phone")};
             });
         }},
        {"receivedClientData",
         [](EventsListener& l, const Json& m) {
             call(l.onReceivedClientData, true, [&] {
                 const Json& t = eventJson.object(m, "text");
                 return std::tuple{eventJson.text(t, "dialogId"), eventJson.optText(t, "clientPhoneNumber")};
             });
         }},
        {"dialog_transfer_ketu",
         [](EventsListener& l, const Json& m) {
             call(l.onDialogTransferKetu, true,
                  [&] { return std::tuple{eventJson.text(eventJson.object(m, "text"), "from_manager_fio")}; });
         }},
        {"dialog_counter_cleared_ketu",
         [](EventsListener& l, const Json& m) {
             call(l.onDialogCounterCleared, false,
                  [&] { return std::tuple{eventJson.text(eventJson.object(m, "text"), "dialog_id")}; });
         }},
        {"frozen_dialog_returned_ketu",
         [](EventsListener& l, const Json& m) {
             if (!l.onFrozenDialogReturned)
                 return;
             if (auto id = BaseEventsDataProvider::frozenDialogReturnedDialogId(m))
                 l.onFrozenDialogReturned(*id);
         }},
        {"projectDialogsAccessChanged",
         [](EventsListener& l, const Json& m) {
             call(l.onProjectDialogsAccessChanged, false, [&] {
                 auto t = m.find("text");
                 const Json& from = t != m.end() && t->is_object() ? *t : m;
                 return std::tuple{eventJson.optBoolean(from, "isHasAccessToProjectDialogs").value_or(false)};
             });
         }},
        {"staffWasRemovedFromPowerDialer",
         [](EventsListener& l, const Json& m) {
             call(l.onStaffWasRemovedFromPowerDialer, false, [&] { return std::tuple{eventJson.text(m, "sipname")}; });
         }},
        {"staffWasAddedToPowerDialer",
         [](EventsListener& l, const Json& m) {
             call(l.onStaffWasAddedToPowerDialer, false, [&] { return std::tuple{eventJson.text(m, "sipname")}; });
         }},
        {"powerDialerHasNewNumbers",
         [](EventsListener& l, const Json& m) {
             call(l.onPowerDialerHasNewNumbers, false, [&] { return std::tuple{eventJson.text(m, "sipname")}; });
         }},
        {"voiceBotCheckedCall",
         [](EventsListener& l, const Json&) { call(l.onAiVoiceAgentCheckedCall, false, [] { return std::tuple{}; }); }},
        {"voiceBotProcessedCall",
         [](EventsListener& l, const Json&) { call(l.onAiVoiceAgentProcessedCall, true, [] { return std::tuple{}; }); }},
        {"wrapup_time_settings_updated",
         [](EventsListener& l, const Json& m) {
             call(l.onWrapUpTimeSettingsUpdated, false, [&] { return std::tuple<const Json&>{m}; });
         }},
        {"auto_answer_settings_updated",
         [](EventsListener& l, const Json& m) {
             call(l.onAutoAnswerSettingsUpdated, false, [&] { return std::tuple<const Json&>{m}; });
         }},
        {"app_settings_updated",
         [](EventsListener& l, const Json&) { call(l.onAppSettingsUpdated, true, [] { return std::tuple{}; }); }},
    };
    return table;
}

} // namespace

DesktopEventsDataProvider::Addresses DesktopEventsDataProvider::Addresses::fromConfig()
{
    const AppStage& s = appConfig().stage();
    return Addresses{QString::fromStdString(s.wssMessageNotify()), QString::fromStdString(s.wssMessageChat()),
                     QString::fromStdString(s.wss())};
}

DesktopEventsDataProvider::DesktopEventsDataProvider(Addresses addresses) : addresses_(std::move(addresses)) {}
DesktopEventsDataProvider::~DesktopEventsDataProvider() = default;

std::unique_ptr<DesktopEventsDataProvider> EventsDataProvider()
{
    return std::make_unique<DesktopEventsDataProvider>(DesktopEventsDataProvider::Addresses::fromConfig());
}

void DesktopEventsDataProvider::setup(std::int64_t projectId, const std::optional<std::string>& messengerId)
{
    log.d(this, "setup");
    try {
        auto onData = [this](const QString& frame, bool isText) { this->onData(frame, isText); };
        auto onReconnected = [this] { onChannelReconnected(); };
        if (!notifications_)
            notifications_ = std::make_unique<NotificationsEventsWebSocketChannel>(
                addresses_.notifications, addresses_.wssHost, onData, onReconnected, addresses_.timing);
        notifications_->setup(QString::number(projectId));
        if (messengerId) {
            if (!messenger_)
                messenger_ = std::make_unique<MessengerEventsWebSocketChannel>(
                    addresses_.messenger, addresses_.wssHost, onData, onReconnected, addresses_.timing);
            messenger_->setup(QString::fromStdString(*messengerId));
        }
    } catch (const std::exception& e) {
        log.e(this, "setup", e);
    }
}

void DesktopEventsDataProvider::connect()
{
    log.d(this, "connect");
    try {
        if (notifications_)
            notifications_->connect();
        if (messenger_)
            messenger_->connect();
    } catch (const std::exception& e) {
        log.e(this, "connect", e);
    }
}

void DesktopEventsDataProvider::dispose(bool needReset)
{
    log.d(this, std::string("dispose: needReset:") + (needReset ? "true" : "false"));
    try {
        if (notifications_)
            notifications_->dispose(needReset);
        if (messenger_)
            messenger_->dispose(needReset);
    } catch (const std::exception& e) {
        log.e(this, "dispose", e);
    }
}

void DesktopEventsDataProvider::onData(const QString& frame, bool isText)
{
    const std::string raw = frame.toStdString();
    try {
        if (!isText)
            throw EventFrameError("not a text frame");
        const Json message = json_input::parse(raw, kMaxFrameBytes);
        if (!message.is_object())
            throw EventFrameError("not a JSON object");
        auto id = message.find("eventid");
        const Json* nameJson = id != message.end() && !id->is_null() ? &*id : nullptr;
        if (!nameJson) {
            auto ev = message.find("event");
            nameJson = ev != message.end() && !ev->is_null() ? &*ev : nullptr;
        }
        if (!nameJson || !nameJson->is_string())
            throw EventFrameError("no event name");
        const std::string name = nameJson->get<std::string>();
        log.d(this, "onData event:" + name + " listeners:" + std::to_string(listeners().size()));

        const auto& table = eventTable();
        const auto row = table.find(name);
        // A snapshot of the records: one added or removed by a callback does
        // not cost the others this frame.
        listeners().dispatch(LogTag(this), "onData:listeners data:" + framePreview(raw), [&](EventsListener& l) {
            if (row == table.end()) {
                log.w(this, "onData: Unknown event:" + name);
                return;
            }
            row->second(l, message);
        });
    } catch (const std::exception& e) {
        log.e(this, "onData: data:" + framePreview(raw), e);
    }
}

void DesktopEventsDataProvider::onChannelReconnected()
{
    log.d(this, "_onChannelReconnected listeners:" + std::to_string(listeners().size()));
    // No guard per record: the first failure ends the walk. It stops here, at
    // the connection's edge, so that it cannot unwind through the event loop.
    try {
        listeners().dispatchUnguarded([](EventsListener& l) {
            if (l.onEventsReconnected)
                l.onEventsReconnected();
        });
    } catch (const std::exception& e) {
        log.e(this, "_onChannelReconnected", e);
    }
}

} // namespace tvy
