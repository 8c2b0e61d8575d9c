/*
 * Sends a close or transfer to the messenger service and folds the answer, or the exception, into
 * a result struct with the text for the agent. Failures are logged and end there, while Cancelled
 * is caught first and rethrown, so a cancelled call never turns into an alert.
 */
#include "bloc/messenger/dialog_actions.h"

#include "base/api_exception.h"
#include "base/app_logs.h"

#include <QCoreApplication>

namespace tvy {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("MessengerBloc", text); }
} // namespace

Task<DialogActions::Closed> DialogActions::close(std::string dialogId)
{
    Closed out;
    try {
        out.success = co_await source_.closeDialog(dialogId);
        // A plain refusal carries no reason, so it gets a fixed text; a thrown error below gets
        // one derived from the exception.
        if (!out.success)
            out.alert = tr(QT_TRANSLATE_NOOP("MessengerBloc", "Failed to close the dialog"));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // The agent learns that the dialog is still open, and why.
        const auto error = std::current_exception();
        log.e("MessengerBloc", "_closeDialog", error);
        out.alert = QString::fromStdString(ApiException::getUserMessage(error));
    }
    co_return out;
}

Task<DialogActions::Transferred> DialogActions::transfer(std::string dialogId, std::string toManagerId,
                                                         std::optional<std::string> message)
{
    Transferred out;
    try {
        out.success = co_await source_.transferDialog(dialogId, message, user_.id, toManagerId);
        // Reached only when the call returned: success false with answered true is a refusal, with
        // answered false a request that threw.
        out.answered = true;
        out.text = out.success ? tr(QT_TRANSLATE_NOOP("MessengerBloc", "Dialogue transferred successfully"))
                               : tr(QT_TRANSLATE_NOOP("MessengerBloc", "Error while transferring dialogue"));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e("MessengerBloc", "_transferDialog", std::current_exception());
        out.success = false;
        out.text = tr(QT_TRANSLATE_NOOP("MessengerBloc", "Error while transferring dialogue"));
    }
    // Only a successful transfer to the agent himself changes his own list and needs the reload.
    if (!out.success || !isSelf(toManagerId))
        co_return out;
    try {
        out.mine = co_await source_.getOpenedDialogsByManager();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // The transfer has already taken effect, so a failed reload leaves success and text as
        // they are and only mine empty.
        log.e("MessengerBloc", "_transferDialog: reload", std::current_exception());
    }
    co_return out;
}

QString DialogActions::returnedToQueue()
{
    return tr(QT_TRANSLATE_NOOP("MessengerBloc",
                                "Dialog was not transferred, it has been automatically returned to the queue"));
}

} // namespace tvy
