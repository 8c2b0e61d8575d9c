/*
 * Stateless readers that turn optional parts of the dialog's state into values the header can
 * show. An absent part yields an empty string or list, so callers need no checks of their own.
 */
#include "bloc/messenger_dialog/chat_header.h"

#include "base/helpers/string_extension.h"
#include "base/helpers/transformer_helper.h"

#include <QVariantMap>

namespace tvy::chat_header {

QString phone(const Loaded* loaded, const std::string& listPhone)
{
    // A loaded chat with an empty phone also falls back to the list's phone.
    return loaded && !loaded->dialog.phone.empty() ? q(loaded->dialog.phone) : q(listPhone);
}

QString displayPhone(const QString& phone) { return TransformerHelper::prettyDirectionTransformer(phone); }

QString digitsPhone(const QString& phone) { return TransformerHelper::clearedPhoneNumber(phone); }

QString visitorTitle(const ClientSlice& l) { return l.visitorWebsite ? q(l.visitorWebsite->title) : QString(); }

QString visitorPath(const ClientSlice& l) { return l.visitorWebsite ? q(l.visitorWebsite->path) : QString(); }

// An empty record list counts as nothing, while a website is enough even if its title and path are
// empty.
bool hasPanelContent(const ClientSlice& l) { return (l.crmEntity && !l.crmEntity->empty()) || l.visitorWebsite; }

QVariantList crmRecords(const ClientSlice& l)
{
    QVariantList out;
    if (l.crmEntity)
        for (const CRMEntity& entity : *l.crmEntity)
            out.push_back(
                QVariantMap{{QStringLiteral("kind"), int(entity.kind)}, {QStringLiteral("link"), q(entity.link)}});
    return out;
}

QString miniCrmId(const ClientSlice& l)
{
    // An id of 0 that is present gives "0"; an absent one gives an empty string.
    return l.clientMiniCrm && l.clientMiniCrm->id ? QString::number(*l.clientMiniCrm->id) : QString();
}

QString miniCrmName(const ClientSlice& l) { return l.clientMiniCrm ? q(l.clientMiniCrm->fullName) : QString(); }

} // namespace tvy::chat_header
