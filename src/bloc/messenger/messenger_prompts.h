#pragma once

// The one-shot presentations of the dialog list, as the controller presents
// them and as its views receive them: message bars, the chat left because
// its dialog was auto-closed or returned to the queue, the channel menu put
// back, a switch of tab, a dialog to open, a link of another project, and
// the first message a link's dialog needs. Plain functions; the controller
// presents them.

#include "bloc/messenger/messenger_state.h"

#include <QString>
#include <QVariantMap>

#include <string>

namespace tvy::messenger_prompts {

using Presentation = MessengerPresentation;

Presentation notification(const QString& text, ui::SnackBarType type);
// The open chat was left: its dialog was auto-closed.
Presentation chatAutoClosed();
// The open chat was left: its dialog went back to the queue.
Presentation chatReturnedToQueue();
// The tab's channel menu goes back to `channel`, the list's own.
Presentation restoreChannel(MessengerScopeTab tab, MessengerProjectDialogChannel channel);
Presentation switchToTab(MessengerScopeTab tab);
Presentation openDialog(const std::string& dialogId, bool replaceCurrentRoute = false);
Presentation projectMismatch();
// The link's dialog is started by a first message to its client.
Presentation askFirstMessage(const std::string& dialogId, const std::string& externalClientId);

// What the views receive with the presentation: "message", "type",
// "channel", "tab", "dialogId", "replaceCurrentRoute", "externalClientId".
QVariantMap args(const Presentation& p);

} // namespace tvy::messenger_prompts
