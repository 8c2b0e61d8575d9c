#pragma once

// The messenger service of the fake platform: a project's dialogs with their
// histories, drafts and templates, answering the messenger methods (role
// "ketu") and the two messenger methods of the back end (role
// "tvyBackendApi") from that state. Every change is pushed to the agents on
// the messenger event channel (/ws/wssMessageChat/<ketu id>), as the real
// service does.
//
//   FakePlatform fake; FakeMessenger messenger(scenario["messenger"]); messenger.install(fake);
//   messenger.clientWrites("d-1", "Hello");   // "message_from_ketu" to the dialog's agent
//   messenger.failWith("closeDialog", -1013);  // until clearFailures()
//
// Scenario part:
//   {"projectId": 1001,
//    "managers": [{"ketuId": "k-1001", "name": "Demo Agent"}, ...],
//    "dialogs": [{"id": "d-1", "channel": "telegram", "state": "open" | "queued" | "closed",
//                 "manager": "k-1001", "userName": "...", "fio": "...", "phone": "...", "crmName": "...",
//                 "externalChatId": "...", "googleClientId": "...", "unreadCount": 2, "draft": "...",
//                 "smsNumber": "...", "minutesAgo": 5, "generatedMessages": 120,
//                 "messages": [{"from": "client" | "manager", "text": "...", "media": [...]},
//                              {"event": "take_from_queue", "manager": "k-1001", "target": "k-2001"}]}],
//    "templates": {"templates": [...], "languagesList": {...}},   (the service's answer)
//    "integrations": [...], "smsNumbers": [...]}                   (the service's answers)
// The items of a dialog are one minute apart, the last one "minutesAgo" before
// loading; "generatedMessages" puts that many alternating messages first.
//
// Media: the file storage (role "ketuStorage", at /storage) answers
// GET /storage/file/<media id> with the file's bytes only when "kv-media-hash"
// is the hash of the media id, today's date (UTC, by `setNow`) and the id of
// the message that carries it, and "kv-timestamp" is present; else 403 (404
// for an unknown id or one without bytes). "getMediaUploadUrl" hands out
// /media/upload/<dialog id>/<new media id> (role "media", at /media); a
// multipart POST there, or to /media/upload/<media id> (a retry), with the
// file in the field "file" stores it, adds a manager message carrying it to
// the history and pushes "message_media_uploaded" and "message_from_ketu".
// `failUploads` makes uploads answer with the media service's error.
//
// Control routes for the local stack (POST, JSON body, loopback clients only):
//   /control/messenger/client-says {"dialogId", "text"}
//   /control/messenger/new-dialog {"channel"}            (answers {"dialogId"})
//   /control/messenger/close-by-timeout {"dialogId"}
//   /control/messenger/return-to-queue {"dialogId"}
//   /control/messenger/counter-cleared {"dialogId"}
//   /control/messenger/access {"hasAccess"}
//   /control/messenger/slow-media {"mediaId", "seconds"}   (0: at once again)

#include "support/fake_platform/fake_platform.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvy::test {

class FakeMessenger {
public:
    using json = nlohmann::ordered_json;
    static constexpr const char* kChannel = "wssMessageChat";

    enum class State { open, queued, closed };
    struct Dialog {
        std::string id;
        std::string channel; // the service's integration name
        State state = State::open;
        std::optional<std::string> manager; // ketu id
        std::string userName, fio, phone, crmName, externalChatId, googleClientId;
        std::int64_t unreadCount = 0;
        std::optional<std::string> draft;
        std::optional<std::string> smsNumber;
        std::optional<std::string> transferredBy; // the name of who transferred it
        bool needIntroduce = false;
        std::string sessionId;
        std::int64_t closedAt = 0; // seconds since 1970
        std::vector<json> items;   // the history in the service's form, oldest first
    };

    explicit FakeMessenger(const json& scenario = json::object());

    // Adds the 23 methods and the control routes.
    void install(FakePlatform& fake);

    // Changes from outside the agent's program; each pushes its event.
    // False (or "") when there is no such open dialog.
    bool clientWrites(const std::string& dialogId, const std::string& text);
    std::string queueDialog(const std::string& channel = "chat");
    bool closeByTimeout(const std::string& dialogId);
    // The service takes an unanswered dialog from its manager back into the
    // queue: "frozen_dialog_returned_ketu" to him, then the closed notice.
    bool returnToQueue(const std::string& dialogId);
    // The client read the dialog elsewhere: its counter goes to 0.
    bool clearCounter(const std::string& dialogId);
    // The agents' access to all of the project's dialogs changes.
    void setProjectDialogsAccess(bool hasAccess);
    // What "getProjectTemplates" answers from now on.
    void setTemplates(json templates) { templates_ = std::move(templates); }

    // An upload address for the dialog, as "getMediaUploadUrl" hands it out
    // (after install()).
    QString newUploadUrl(const std::string& dialogId);
    // The bytes of a media item of the scenario's histories.
    void putMedia(const std::string& mediaId, QByteArray bytes);
    // Takes the bytes of every media item of the histories from the file of
    // its name in `folder` (items without a file answer 404). The number found.
    int loadMediaFolder(const QString& folder);
    // "Now" for the day of the media hash (the current time by default).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }
    // Every later upload answers `status` with {"error": {"description": text}}.
    void failUploads(std::string description, int status = 400) { uploadFailure_ = {status, std::move(description)}; }
    void clearUploadFailure() { uploadFailure_.reset(); }
    // The storage sends that media item's bytes spread over `over` (a slow
    // line, so that a download is seen running); zero sends them at once.
    void paceMedia(const std::string& mediaId, std::chrono::milliseconds over);
    // The media hash the storage wants now.
    std::string mediaHash(const std::string& mediaId, const std::string& messageId) const;

    struct MediaFile {
        std::string id, dialogId, messageId, fileName, mimeType;
        QByteArray bytes;
    };
    const MediaFile* media(const std::string& mediaId) const;

    // Every later call of `method` fails with the service's error.
    void failWith(const std::string& method, int code, std::string message = "Scripted failure");
    void clearFailures() { failures_.clear(); }

    const Dialog* dialog(const std::string& id) const;
    // What "fillUpMessengerData" received, in order.
    const std::vector<json>& filledUp() const { return filledUp_; }
    std::int64_t projectId() const { return projectId_; }

private:
    Dialog* find(const std::string& id);
    void registerMedia(const Dialog& dialog, const json& item);
    FakePlatform::Reply serveFile(const FakePlatform::Request& request);
    FakePlatform::Reply receiveUpload(const FakePlatform::Request& request);
    Dialog& openDialog(const json& params);
    std::string managerName(const std::optional<std::string>& ketuId) const;
    json message(bool fromManager, const std::string& text, const std::string& session);
    json event(const std::string& type, const std::optional<std::string>& manager,
               const std::optional<std::string>& target = std::nullopt);
    void push(const std::optional<std::string>& ketuId, const std::string& name, json text);
    json strictForm(const Dialog& d) const;
    json projectForm(const Dialog& d) const;
    json page(std::vector<const Dialog*> dialogs, const json& params, bool strict, bool closed) const;
    void check(const std::string& method) const;

    FakePlatform* fake_ = nullptr;
    std::int64_t projectId_ = 0;
    std::vector<std::pair<std::string, std::string>> managers_; // ketu id, name
    std::vector<Dialog> dialogs_;
    json templates_ = json::object();
    json integrations_ = json::array();
    json smsNumbers_ = json::array();
    std::vector<json> filledUp_;
    std::map<std::string, std::pair<int, std::string>> failures_;
    std::int64_t nextMessageId_ = 1;
    int nextDialog_ = 1;
    int nextUpload_ = 1;
    std::map<std::string, MediaFile> media_;
    std::map<std::string, std::string> uploadDialogs_; // handed-out media id to dialog id
    std::function<QDateTime()> now_;
    std::optional<std::pair<int, std::string>> uploadFailure_;
    std::map<std::string, std::chrono::milliseconds> paced_;
};

} // namespace tvy::test
