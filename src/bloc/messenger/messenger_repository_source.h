/*
 * Passes the dialog list's requests on to the repositories and hands back what they return. The
 * calls with a body here go straight to the messenger repository, with their strings, pages and
 * callbacks moved along. They are plain functions, not coroutines, so the caller awaits the
 * repository's own task. Nothing is cached, retried or caught on the way, and the object's only
 * state is its three references.
 */
#pragma once

// The dialog list's source over the program's repositories: the stored user,
// the messenger repository and the media repository.

#include "bloc/messenger/messenger_ports.h"

namespace tvy {

// A declaration is enough for these two, since the class holds only references to them and no body
// in this header calls them. An inline body that did would need their full headers.
class MediaRepository;
class UserRepository;

class MessengerRepositorySource : public MessengerListSource {
public:
    // Takes references and owns none of them, so the three repositories must outlive this object.
    MessengerRepositorySource(UserRepository& users, MessengerAPIRepository& messenger, MediaRepository& media)
        : users_(users), messenger_(messenger), media_(media)
    {
    }

    std::optional<User> getUser() override;
    Task<MessengerProjectDialogsResult> getCachedOpenedDialogsByManager(
        OnUpdate<MessengerProjectDialogsResult> onUpdate) override
    {
        return messenger_.getCachedOpenedDialogsByManager(std::move(onUpdate));
    }
    Task<std::int64_t> getCachedDialogsWithoutManager(OnUpdate<std::int64_t> onUpdate) override
    {
        return messenger_.getCachedDialogsWithoutManager(std::move(onUpdate));
    }
    // An empty limit or offset is passed on as empty; no page size is filled in here.
    Task<MessengerProjectDialogsResult> getOpenedDialogsByManager(MessengerProjectDialogChannel channel,
                                                                  std::optional<std::int64_t> limit,
                                                                  std::optional<std::int64_t> offset) override
    {
        return messenger_.getOpenedDialogsByManager(channel, limit, offset);
    }
    Task<void> updateCachedOpenedDialogs(MessengerProjectDialogsResult result) override
    {
        return messenger_.updateCachedOpenedDialogs(std::move(result));
    }
    Task<MessengerProjectDialogsResult> getProjectDialogs(MessengerProjectDialogChannel channel,
                                                          std::int64_t offset) override
    {
        return messenger_.getProjectDialogs(channel, offset);
    }
    Task<MessengerProjectDialogsResult> getClosedDialogs(MessengerProjectDialogChannel channel,
                                                         std::int64_t offset) override
    {
        return messenger_.getClosedDialogs(channel, offset);
    }
    Task<std::string> assignFreeDialogToManager() override { return messenger_.assignFreeDialogToManager(); }
    Task<bool> closeDialog(std::string dialogId) override { return messenger_.closeDialog(std::move(dialogId)); }
    Task<bool> transferDialog(std::string dialogId, std::optional<std::string> message, std::int64_t projectId,
                              std::string toManagerId) override
    {
        return messenger_.transferDialog(std::move(dialogId), std::move(message), projectId, std::move(toManagerId));
    }
    Task<std::string> getExternalClientIdByDialogId(std::string dialogId) override
    {
        return messenger_.getExternalClientIdByDialogId(std::move(dialogId));
    }
    Task<MessengerDialog> findOpenDialogByExternalClientId(std::string externalClientId) override
    {
        return messenger_.findOpenDialogByExternalClientId(std::move(externalClientId));
    }
    Task<void> initiateNewDialogByManager(std::string externalClientId, std::string text) override
    {
        return messenger_.initiateNewDialogByManager(std::move(externalClientId), std::move(text));
    }
    // Neither the listener nor the returned function is kept here, so a caller that wants to use
    // the returned function later has to hold on to it.
    std::function<void()> listenDrafts(std::function<void(const MessengerDraft&)> listener) override
    {
        return messenger_.listenDrafts(std::move(listener));
    }
    // Gives back no task, so the caller has nothing to await and learns no result.
    void removeMedia(std::string dialogId) override;

private:
    UserRepository& users_;
    MessengerAPIRepository& messenger_;
    MediaRepository& media_;
};

} // namespace tvy
