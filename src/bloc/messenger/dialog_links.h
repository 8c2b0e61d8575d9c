#pragma once

// Dialog links and first messages, as the dialog list follows them: the
// lookups behind a link (the link's client, then the agent's open dialog
// with him), starting a dialog with a first message and finding it on the
// first page of the agent's dialogs, the refusals the service names by a
// code, and what the list remembers of links: the dialog a link opened last
// (until its chat is left; the same link may come twice) and the dialogs
// found by their client, which may lie beyond the loaded pages. Following a
// link, starting a link's dialog and reopening an archived one each end in an
// outcome, and each outcome in what the agent is shown.

#include "bloc/messenger/messenger_ports.h"
#include "bloc/messenger/messenger_state.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class DialogLinks {
public:
    explicit DialogLinks(MessengerListSource& source) : source_(source) {}

    // The alert text of a refusal the service names by its code (logged with
    // the code); none for any other failure.
    static std::optional<QString> refusal(std::exception_ptr error);

    // The first message the agent typed, trimmed; none when it is blank.
    static std::optional<std::string> firstMessage(const QString& typed);

    // The link's chat is open already.
    bool isOpen(const std::string& link) const { return !opened_.link.empty() && opened_.link == link; }
    void opened(std::string link, std::string dialogId) { opened_ = {std::move(link), std::move(dialogId)}; }
    void chatLeft(const std::string& dialogId);
    // A dialog found by its client, none when none was.
    const MessengerDialog* found(const std::string& dialogId) const;

    // A link's dialog looked up by its client: the client, and the agent's
    // open dialog with him (none when he has none); `error` is set, and
    // nothing else, when the link's client could not be had.
    struct Lookup {
        std::string client;
        std::optional<MessengerDialog> open;
        std::exception_ptr error;
    };
    Task<Lookup> lookUp(std::string dialogId);
    // The agent's open dialog with the client of `dialogId`; none on any
    // failure (logged).
    Task<std::optional<MessengerDialog>> findExisting(std::string dialogId);
    // Starts a dialog with `client` by its first message: the first page of
    // the agent's dialogs after it, and the new dialog's id when the page
    // holds it.
    struct Started {
        MessengerProjectDialogsResult page;
        std::optional<std::string> dialogId;
    };
    Task<Started> start(std::string client, std::string text);

    // Where following a link or a first message ends: a link of another
    // project, the dialog whose chat opens, the first page of the agent's
    // dialogs after a started one, the alert of a refusal, a failure that
    // sends the agent to his open dialog with the client found another way,
    // or the client a first message is asked for. Nothing set: nothing to do.
    struct Outcome {
        bool otherProject = false;
        std::optional<std::string> open;
        std::optional<MessengerProjectDialogsResult> started;
        std::optional<QString> refused;
        bool lookElsewhere = false;
        std::optional<std::string> askClient;
    };
    // A link settled without a lookup: one of another project than the
    // agent's, one whose chat is open already (`openChat`: the open chat's
    // dialog, "" when none; the same link may come twice), one whose dialog
    // is `listed` in a loaded list. None when it needs following.
    std::optional<Outcome> settle(const std::string& linkProject, std::int64_t project, const std::string& link,
                                  const std::string& openChat, bool listed);
    // A link whose dialog is in no loaded list: the agent's open dialog with
    // the link's client (remembered as the link's), or a first message asked
    // for.
    Task<Outcome> follow(std::string link);
    // The link's dialog started by a first message to its client, remembered
    // as the link's when the first page holds it.
    Task<Outcome> create(std::string link, std::string client, std::string text);
    // An archived dialog reopened by a first message to its client.
    Task<Outcome> reopen(std::string dialogId, std::string text);

    // What the agent is shown where `link` ended in `out`: a link of another
    // project, the alert of a refusal, the chat to open (on a failure, his
    // open dialog with the link's client, looked up anew), or the first
    // message asked for. None: nothing to show.
    Task<std::optional<MessengerPresentation>> prompt(std::string link, Outcome out,
                                                      bool replaceCurrentRoute = false);

private:
    void remember(const MessengerDialog& dialog);

    MessengerListSource& source_;
    struct Opened {
        std::string link;   // the dialog the link named
        std::string opened; // the dialog whose chat it opened
    } opened_;
    std::vector<MessengerDialog> found_;
};

} // namespace tvy
