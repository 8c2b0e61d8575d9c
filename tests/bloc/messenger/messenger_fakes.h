/*
 * Lets a test drive the dialog list without a service or a real window. A call that goes through
 * enter() is counted, then waits while its operation is held, and after that answers or throws
 * from the scripted fields. Update callbacks and listeners are kept so that the test can fire them
 * itself. The builders dialog(), dialogs() and page() make the rows, with client ids that agree
 * with what the source's lookup answers. An operation has to be held before the call that should
 * wait on it.
 */
#pragma once

// The dialog list's ports as a test scripts them: answers set per call, a
// gate per operation that holds its answer until the test opens it, the
// calls recorded; a main window that records the badge and readiness and
// publishes core events by hand.

#include "bloc/messenger/messenger_bloc.h"
#include "platform/async/completer.h"

#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

namespace tvy::test {

// The client id is derived from the dialog id, so dialog("m-1") belongs to "client-m-1".
// getExternalClientIdByDialogId answers by the same rule, so a test that wants another client must
// overwrite externalChatId.
inline MessengerDialog dialog(const std::string& id, std::int64_t unread = 0, const std::string& channel = "telegram")
{
    MessengerDialog d;
    d.id = id;
    d.externalChatId = "client-" + id;
    d.integrationName = channel;
    d.userName = "user " + id;
    d.lastMessage = "hello from " + id;
    d.unreadCount = unread;
    return d;
}

inline std::vector<MessengerDialog> dialogs(std::initializer_list<const char*> ids)
{
    std::vector<MessengerDialog> list;
    for (const char* id : ids)
        list.push_back(dialog(id));
    return list;
}

// A negative total means "as many as there are rows": two rows give 2, while page(rows, 7) claims
// 7 and so describes a first page of a longer list.
inline MessengerProjectDialogsResult page(std::vector<MessengerDialog> list, std::int64_t total = -1,
                                          bool hasMore = false)
{
    MessengerProjectDialogsResult r;
    // The size has to be read before the list is moved into the result below.
    r.total = total < 0 ? std::int64_t(list.size()) : total;
    r.hasMore = hasMore;
    r.dialogs = std::move(list);
    return r;
}

class FakeListSource : public MessengerListSource {
public:
    FakeListSource()
    {
        user.id = 1001;
        user.ketuId = "k-1001";
        user.hasAccessToAllDialogs = true;
    }

    // Holds the next answers of `operation` until open(operation).
    void hold(const std::string& operation) { gates_[operation] = Completer<void>(); }
    // Lets the waiting calls go on; an operation that isn't held is left alone. The gate is copied
    // and erased before it completes, so a caller that resumes and asks again finds no gate. This
    // relies on copies of a Completer sharing one state. Holding an operation again before opening
    // it replaces the gate, and open() then no longer reaches the calls that wait on the first
    // one.
    void open(const std::string& operation)
    {
        auto it = gates_.find(operation);
        if (it != gates_.end()) {
            auto gate = it->second;
            gates_.erase(it);
            gate.complete();
        }
    }
    // Counts calls from the moment they arrive, so one still waiting at its gate is included.
    // Operations that don't pass through enter(), such as the cache write, stay at 0.
    int calls(const std::string& operation) const
    {
        auto it = calls_.find(operation);
        return it == calls_.end() ? 0 : it->second;
    }

    std::optional<User> getUser() override { return user; }
    Task<MessengerProjectDialogsResult> getCachedOpenedDialogsByManager(
        OnUpdate<MessengerProjectDialogsResult> onUpdate) override
    {
        // Stored before the gate, so a test can deliver an update while the cached answer is still
        // held.
        openedUpdate = std::move(onUpdate);
        co_await enter("cachedOpened");
        if (cachedError)
            throw ErrorResponse(*cachedError);
        co_return opened;
    }
    Task<std::int64_t> getCachedDialogsWithoutManager(OnUpdate<std::int64_t> onUpdate) override
    {
        countUpdate = std::move(onUpdate);
        co_await enter("cachedCount");
        co_return withoutManager;
    }
    Task<MessengerProjectDialogsResult> getOpenedDialogsByManager(MessengerProjectDialogChannel channel,
                                                                  std::optional<std::int64_t>,
                                                                  std::optional<std::int64_t> offset) override
    {
        // A missing offset is recorded as 0, the same as an explicit 0; the two differ in the
        // operation counted below.
        openedRequests.push_back({channel, offset.value_or(0)});
        // The presence of an offset decides here, not its value: an offset of 0 still counts as
        // "openedPage" and answers openedMore.
        co_await enter(offset ? "openedPage" : "opened");
        if (failOpened)
            throw ErrorResponse("opened failed");
        co_return offset ? openedMore : opened;
    }
    // Takes no gate and isn't counted. Successful writes are found in `cached`, oldest first; a
    // failed one leaves no entry.
    Task<void> updateCachedOpenedDialogs(MessengerProjectDialogsResult result) override
    {
        if (failCache)
            throw ErrorResponse("cache write failed");
        cached.push_back(std::move(result));
        co_return;
    }
    Task<MessengerProjectDialogsResult> getProjectDialogs(MessengerProjectDialogChannel channel,
                                                          std::int64_t offset) override
    {
        co_return co_await secondary("project", channel, offset, project, projectMore);
    }
    Task<MessengerProjectDialogsResult> getClosedDialogs(MessengerProjectDialogChannel channel,
                                                         std::int64_t offset) override
    {
        co_return co_await secondary("closed", channel, offset, closed, closedMore);
    }
    Task<std::string> assignFreeDialogToManager() override
    {
        co_await enter("assign");
        co_return "d-new";
    }
    Task<bool> closeDialog(std::string dialogId) override
    {
        co_await enter("close");
        if (closeError)
            throw ErrorResponse(*closeError);
        // Recorded after the gate and the error check, so a close that throws leaves no id, while
        // one answered with false does.
        closedIds.push_back(dialogId);
        co_return closeAnswer;
    }
    Task<bool> transferDialog(std::string, std::optional<std::string>, std::int64_t, std::string) override
    {
        co_await enter("transfer");
        if (transferThrows)
            throw ErrorResponse("transfer failed");
        co_return transferAnswer;
    }
    Task<std::string> getExternalClientIdByDialogId(std::string dialogId) override
    {
        co_await enter("externalClient");
        if (externalClientError)
            throw *externalClientError;
        co_return "client-" + dialogId;
    }
    // Answers the first row of openWithClient whose client id matches. Finding none is an error
    // and not an empty answer, so with the default empty list the lookup throws.
    Task<MessengerDialog> findOpenDialogByExternalClientId(std::string externalClientId) override
    {
        co_await enter("findOpen");
        for (const MessengerDialog& d : openWithClient)
            if (d.externalChatId == externalClientId)
                co_return d;
        throw ErrorResponse("no open dialog");
    }
    Task<void> initiateNewDialogByManager(std::string externalClientId, std::string text) override
    {
        co_await enter("initiate");
        if (initiateError)
            throw *initiateError;
        // A start that fails isn't recorded, so `initiated` holds just the texts that went out.
        initiated.push_back({externalClientId, text});
    }
    // There is room for one listener: a second call replaces the first. The returned function
    // clears whatever listener is set at that time, and it captures this, so the source must
    // outlive it.
    std::function<void()> listenDrafts(std::function<void(const MessengerDraft&)> listener) override
    {
        draftListener = std::move(listener);
        return [this] { draftListener = nullptr; };
    }
    void removeMedia(std::string dialogId) override { removedMedia.push_back(dialogId); }

    User user;
    MessengerProjectDialogsResult opened, openedMore, project, projectMore, closed, closedMore;
    // The project's and the closed lists' requests ("project"/"closed", channel, offset), and
    // whether they fail.
    std::vector<std::tuple<std::string, MessengerProjectDialogChannel, std::int64_t>> secondaryRequests;
    bool failSecondary = false;
    std::int64_t withoutManager = 0;
    bool failOpened = false;
    bool failCache = false;
    std::optional<std::string> cachedError;
    bool closeAnswer = true;
    std::optional<std::string> closeError;
    bool transferAnswer = true;
    bool transferThrows = false;
    std::optional<ErrorResponse> externalClientError;
    std::optional<ErrorResponse> initiateError;
    std::vector<MessengerDialog> openWithClient;
    OnUpdate<MessengerProjectDialogsResult> openedUpdate;
    OnUpdate<std::int64_t> countUpdate;
    std::function<void(const MessengerDraft&)> draftListener;
    std::vector<std::pair<MessengerProjectDialogChannel, std::int64_t>> openedRequests;
    std::vector<MessengerProjectDialogsResult> cached;
    std::vector<std::string> closedIds, removedMedia;
    std::vector<std::pair<std::string, std::string>> initiated;

private:
    // Shared by the project's and the closed lists. Both answers are passed by value and so are
    // fixed before the gate: changing `project` while the call is held has no effect on it,
    // whereas failSecondary is read after the gate. Offset 0 is the first page, and any other
    // offset answers `more`.
    Task<MessengerProjectDialogsResult> secondary(const char* operation, MessengerProjectDialogChannel channel,
                                                  std::int64_t offset, MessengerProjectDialogsResult first,
                                                  MessengerProjectDialogsResult more)
    {
        secondaryRequests.emplace_back(operation, channel, offset);
        co_await enter(operation);
        if (failSecondary)
            throw ErrorResponse(std::string(operation) + " failed");
        co_return offset ? more : first;
    }
    // Counts the call, then waits if the operation is held. The name is often a temporary of the
    // caller's co_await expression, so the task must be awaited in that same expression.
    Task<void> enter(const std::string& operation)
    {
        ++calls_[operation];
        auto it = gates_.find(operation);
        if (it != gates_.end()) {
            // A copy, because open() erases the map's entry while this call is still waiting on
            // it.
            auto gate = it->second;
            co_await gate;
        }
    }
    std::map<std::string, Completer<void>> gates_;
    std::map<std::string, int> calls_;
};

// Has a single listener slot, like the drafts above. The count reports are kept in order, so a
// test can check the sequence as well as the last badge.
class FakeMainWindow : public MessengerMainWindow {
public:
    std::function<void()> listenCoreEvents(std::function<void(const CoreStreamEvent&)> listener) override
    {
        listener_ = std::move(listener);
        return [this] { listener_ = nullptr; };
    }
    std::string openChatDialogId() const override { return openChat; }
    void setOpenChatDialogId(std::string id) override { openChat = std::move(id); }
    void reportDialogsCount(std::int64_t count) override { counts.push_back(count); }
    void reportReady() override { ++ready; }

    // Calls the listener directly, within this call; with nobody listening the event is dropped.
    void publish(const CoreStreamEvent& event)
    {
        if (listener_)
            listener_(event);
    }
    bool listening() const { return bool(listener_); }

    std::string openChat;
    std::vector<std::int64_t> counts;
    int ready = 0;

private:
    std::function<void(const CoreStreamEvent&)> listener_;
};

// Fills the registrar's place without keeping the listener, so nothing registered here is called
// back or kept alive by it.
class NoEventsRegistrar : public EventsListenerRegistrar {
public:
    void addListener(std::shared_ptr<EventsListener>) override {}
    void removeListener(const std::shared_ptr<EventsListener>&) override {}
};

} // namespace tvy::test
