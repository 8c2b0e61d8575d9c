#pragma once

// How the chat's header reads its client from the loaded chat: the phone
// (the chat's, else the one the dialog list knew), as shown and as copied
// (digits after the "+"), the page a web visitor is on, his CRM records as
// {"kind", "link"} maps, his mini-CRM contact, and whether the panel under
// the header has anything to show.

#include "bloc/messenger_dialog/messenger_dialog_state.h"

#include <QString>
#include <QVariantList>

#include <string>

namespace tvy::chat_header {

using Loaded = MessengerDialogLoadedState;

// `loaded`: none before the chat is loaded; `listPhone`: the phone the
// dialog list knew.
QString phone(const Loaded* loaded, const std::string& listPhone);
QString displayPhone(const QString& phone);
QString digitsPhone(const QString& phone);

QString visitorTitle(const Loaded& l);
QString visitorPath(const Loaded& l);
bool hasPanelContent(const Loaded& l);
QVariantList crmRecords(const Loaded& l);
QString miniCrmId(const Loaded& l);
QString miniCrmName(const Loaded& l);

} // namespace tvy::chat_header
