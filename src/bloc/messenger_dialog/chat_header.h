#pragma once

// How the chat's header reads its client from the loaded chat and the client
// part's slice: the phone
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
using ClientSlice = ChatClientState;

// `loaded`: none before the chat is loaded; `listPhone`: the phone the
// dialog list knew.
QString phone(const Loaded* loaded, const std::string& listPhone);
QString displayPhone(const QString& phone);
QString digitsPhone(const QString& phone);

QString visitorTitle(const ClientSlice& l);
QString visitorPath(const ClientSlice& l);
bool hasPanelContent(const ClientSlice& l);
QVariantList crmRecords(const ClientSlice& l);
QString miniCrmId(const ClientSlice& l);
QString miniCrmName(const ClientSlice& l);

} // namespace tvy::chat_header
