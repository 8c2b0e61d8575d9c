/*
 * Works out what a link to a dialog should lead to and expresses it as an Outcome, which prompt
 * turns into at most one event for the views. settle decides what needs no request; follow asks
 * the service about the link's client, and create and reopen start a new dialog with a first
 * message. Dialogs found at the service are kept in found_, and opened_ records the dialog opened
 * for a link until its chat is left.
 */
#include "bloc/messenger/dialog_links.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "bloc/messenger/dialog_rows.h"
#include "bloc/messenger/messenger_prompts.h"

#include <QCoreApplication>

namespace tvy {

// Blanks alone count as no message: "  " gives nullopt, while " hi " gives "hi".
std::optional<std::string> DialogLinks::firstMessage(const QString& typed)
{
    const QString text = typed.trimmed();
    return text.isEmpty() ? std::nullopt : std::optional(text.toStdString());
}

// Gives a text only for a service response whose code is in the table. Any other exception, a
// response without a code or an unlisted code gives nullopt, which failedWith takes as a failure
// without a known reason.
std::optional<QString> DialogLinks::refusal(std::exception_ptr error)
{
    const auto* response = dynamic_cast<const ErrorResponse*>(ApiException::get(ApiException::unwrapError(error)));
    if (!response || !response->code())
        return std::nullopt;
    const int code = *response->code();
    struct Known {
        int code;
        const char* log;
        const char* text;
    };
    // The macro only marks the literals for translation; the lookup happens on return, so the
    // static table does not fix the language.
    static const Known known[] = {
        {-1013, "Dialog already exists",
         QT_TRANSLATE_NOOP("MessengerBloc", "Failed to initiate dialog. The client already has an open dialog with a "
                                            "manager from your project")},
        {-1018, "Cannot send message to client",
         QT_TRANSLATE_NOOP("MessengerBloc", "Message not delivered, the client may have deleted the dialog")},
        {403, "Bot was blocked", QT_TRANSLATE_NOOP("MessengerBloc", "Bot was blocked")},
        {-11, "Closed dialog not found",
         QT_TRANSLATE_NOOP("MessengerBloc", "The dialog has been closed and is no longer available")},
        {-32602, "Validation or staff error",
         QT_TRANSLATE_NOOP("MessengerBloc", "Please try again. If the error persists, contact our support service")},
        {-1012, "Validation or staff error",
         QT_TRANSLATE_NOOP("MessengerBloc", "Please try again. If the error persists, contact our support service")},
    };
    for (const Known& k : known) {
        if (k.code != code)
            continue;
        // The code is logged as well because two entries share both their label and their text.
        log.w("MessengerBloc",
              std::string("_handleInitiateDialogError: ") + k.log + " (code: " + std::to_string(code) + ")");
        return QCoreApplication::translate("MessengerBloc", k.text);
    }
    return std::nullopt;
}

void DialogLinks::chatLeft(const std::string& dialogId)
{
    // Leaving some other chat must not drop the record of the one opened from a link.
    if (opened_.opened == dialogId)
        opened_ = {};
}

// The result points into found_, so it should not be kept across a call to remember, which erases
// and appends.
const MessengerDialog* DialogLinks::found(const std::string& dialogId) const
{
    return dialog_rows::findById(found_, dialogId);
}

void DialogLinks::remember(const MessengerDialog& dialog)
{
    // Dropping the older copy first keeps one entry per id, with the latest data.
    std::erase_if(found_, [&](const MessengerDialog& d) { return d.id == dialog.id; });
    found_.push_back(dialog);
}

Task<DialogLinks::Lookup> DialogLinks::lookUp(std::string dialogId)
{
    Lookup out;
    try {
        out.client = co_await source_.getExternalClientIdByDialogId(dialogId);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // Without the client nothing more can be looked up, so this failure is handed back in the
        // result rather than thrown.
        out.error = std::current_exception();
        log.w("MessengerBloc", "_openDialogFromDeepLink: getExternalClientIdByDialogId", out.error);
        co_return out;
    }
    try {
        out.open = co_await source_.findOpenDialogByExternalClientId(out.client);
        remember(*out.open);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // A failure here is not put in error: open stays empty, and follow goes on to ask for a
        // first message to the client.
        log.d("MessengerBloc", "_openDialogFromDeepLink: no open dialog with the client");
    }
    co_return out;
}

// Makes the same two requests as lookUp, but a failure of either simply means nothing was found.
Task<std::optional<MessengerDialog>> DialogLinks::findExisting(std::string dialogId)
{
    try {
        const std::string client = co_await source_.getExternalClientIdByDialogId(dialogId);
        MessengerDialog found = co_await source_.findOpenDialogByExternalClientId(client);
        remember(found);
        co_return found;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.w("MessengerBloc", "_tryFindAndOpenExistingDialog", std::current_exception());
    }
    co_return std::nullopt;
}

Task<DialogLinks::Started> DialogLinks::start(std::string client, std::string text)
{
    // The id of the new dialog is not taken from this call; it is found by loading the first page
    // and matching the client. Exceptions pass through to create and reopen, which turn them into
    // an Outcome.
    co_await source_.initiateNewDialogByManager(client, std::move(text));
    Started out;
    out.page = co_await source_.getOpenedDialogsByManager();
    if (const MessengerDialog* d = dialog_rows::findByExternalChatId(out.page.dialogs, client))
        out.dialogId = d->id;
    co_return out;
}

namespace {

// A failure: the refusal the service named, else a look elsewhere when
// `fallBack`.
DialogLinks::Outcome failedWith(std::exception_ptr error, bool fallBack)
{
    DialogLinks::Outcome out;
    out.refused = DialogLinks::refusal(error);
    // A known refusal rules out the search: code 403 sets refused and leaves lookElsewhere false
    // even when fallBack is true.
    out.lookElsewhere = fallBack && !out.refused;
    return out;
}

} // namespace

// Returns nullopt when the service has to be asked, which differs from an Outcome with nothing
// set: that one means the link is settled and needs no prompt. The project is compared first, so a
// link of another project never opens a dialog, even a listed one.
std::optional<DialogLinks::Outcome> DialogLinks::settle(const std::string& linkProject, std::int64_t project,
                                                       const std::string& link, const std::string& openChat,
                                                       bool listed)
{
    Outcome out;
    if (std::to_string(project) != linkProject) {
        log.w("MessengerBloc", "_openDialogFromDeepLink: another project, link:" + linkProject +
                                   " user:" + std::to_string(project));
        out.otherProject = true;
    } else if (isOpen(link) || openChat == link) {
        log.d("MessengerBloc", "_openDialogFromDeepLink: its chat is open already");
    } else if (listed) {
        // The link names the listed dialog itself, so it serves as both link and dialog id.
        opened(link, link);
        out.open = link;
    } else {
        return std::nullopt;
    }
    return out;
}

Task<DialogLinks::Outcome> DialogLinks::follow(std::string link)
{
    Lookup found = co_await lookUp(link);
    if (found.error)
        co_return failedWith(found.error, true);
    Outcome out;
    if (found.open) {
        // The client's open dialog may have another id than the link, so both are recorded.
        opened(link, found.open->id);
        out.open = found.open->id;
    } else {
        out.askClient = found.client;
    }
    co_return out;
}

Task<DialogLinks::Outcome> DialogLinks::create(std::string link, std::string client, std::string text)
{
    try {
        Started started = co_await start(std::move(client), std::move(text));
        Outcome out;
        // The page is handed on even when the new dialog is not on it, in which case open stays
        // empty.
        out.started = std::move(started.page);
        if (started.dialogId) {
            opened(link, *started.dialogId);
            out.open = started.dialogId;
        } else {
            log.w("MessengerBloc", "_createDialogFromDeepLinkWithText: the new dialog is not on the first page");
        }
        co_return out;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.w("MessengerBloc", "_createDialogFromDeepLinkWithText", std::current_exception());
        // With the fallback on, a failure without a known reason makes prompt look for a dialog
        // the client already has.
        co_return failedWith(std::current_exception(), true);
    }
}

Task<DialogLinks::Outcome> DialogLinks::reopen(std::string dialogId, std::string text)
{
    try {
        // The old dialog serves only to find its client; the message then starts a new dialog,
        // usually under another id.
        const std::string client = co_await source_.getExternalClientIdByDialogId(dialogId);
        Started started = co_await start(client, std::move(text));
        Outcome out;
        out.started = std::move(started.page);
        out.open = started.dialogId;
        if (!started.dialogId)
            log.w("MessengerBloc", "_reopenArchivedDialog: the new dialog is not on the first page");
        co_return out;
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.w("MessengerBloc", "_reopenArchivedDialog", std::current_exception());
        // No fallback here: without a known refusal the Outcome stays empty and prompt returns
        // nothing.
        co_return failedWith(std::current_exception(), false);
    }
}

// The first matching field wins, so a mismatch or refusal is shown before anything is opened. Only
// the lookElsewhere branch sends requests, and it opens what it finds without passing
// replaceCurrentRoute.
Task<std::optional<MessengerPresentation>> DialogLinks::prompt(std::string link, Outcome out, bool replaceCurrentRoute)
{
    namespace prompts = messenger_prompts;
    if (out.otherProject)
        co_return prompts::projectMismatch();
    if (out.refused)
        co_return prompts::notification(*out.refused, ui::SnackBarType::Alert);
    if (out.lookElsewhere) {
        if (auto existing = co_await findExisting(link))
            co_return prompts::openDialog(existing->id);
        co_return std::nullopt;
    }
    if (out.open)
        co_return prompts::openDialog(*out.open, replaceCurrentRoute);
    if (out.askClient)
        co_return prompts::askFirstMessage(link, *out.askClient);
    // Reached when the chat is already open, a reopen failed without a known reason, or a started
    // dialog was not on the first page.
    co_return std::nullopt;
}

} // namespace tvy
