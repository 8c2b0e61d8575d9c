/*
 * Builds the presentation values that the controller hands to the views, then flattens them into a
 * map the views can read. Each builder starts from of(), which sets the kind and tab, and fills
 * only the fields its kind uses; the others keep their defaults.
 */
#include "bloc/messenger/messenger_prompts.h"

#include <QCoreApplication>

namespace tvy::messenger_prompts {

namespace {

using Kind = Presentation::Kind;

// lupdate can't follow a text passed as a variable, so callers mark their literals with
// QT_TRANSLATE_NOOP. The context there must equal the one here, or the lookup falls back to the
// source text.
QString tr(const char* text) { return QCoreApplication::translate("MessengerBloc", text); }

Presentation of(Kind kind, MessengerScopeTab tab = MessengerScopeTab::mine)
{
    Presentation p;
    p.kind = kind;
    p.tab = tab;
    return p;
}

} // namespace

Presentation notification(const QString& text, ui::SnackBarType type)
{
    Presentation p = of(Kind::notification);
    p.message = text;
    p.type = type;
    return p;
}

Presentation chatAutoClosed()
{
    Presentation p = of(Kind::dialogAutoClosed);
    p.message = tr(QT_TRANSLATE_NOOP("MessengerBloc",
                                     "This dialog was automatically closed due to no response from the client"));
    return p;
}

Presentation chatReturnedToQueue()
{
    // Shares its kind with chatAutoClosed(): both leave the chat in the same way, and only the
    // message tells them apart.
    Presentation p = of(Kind::dialogAutoClosed);
    p.message = tr(QT_TRANSLATE_NOOP("MessengerBloc", "The dialog has been returned to the queue because the client "
                                                      "has been waiting for a reply for a long time"));
    return p;
}

Presentation restoreChannel(MessengerScopeTab tab, MessengerProjectDialogChannel channel)
{
    Presentation p = of(Kind::restoreChannel, tab);
    p.channel = channel;
    return p;
}

Presentation switchToTab(MessengerScopeTab tab) { return of(Kind::switchToScopeTab, tab); }

Presentation openDialog(const std::string& dialogId, bool replaceCurrentRoute)
{
    Presentation p = of(Kind::openDialogFromDeepLink);
    p.dialogId = dialogId;
    p.replaceCurrentRoute = replaceCurrentRoute;
    return p;
}

Presentation projectMismatch() { return of(Kind::deepLinkProjectMismatch); }

Presentation askFirstMessage(const std::string& dialogId, const std::string& externalClientId)
{
    Presentation p = of(Kind::showDeepLinkTextInputDialog);
    p.dialogId = dialogId;
    p.externalClientId = externalClientId;
    return p;
}

QVariantMap args(const Presentation& p)
{
    // The same seven keys go out for every kind, so a view must go by the kind before it reads a
    // value: "tab" is also filled for a plain notification. Enums travel as ints, which ties the
    // views to their numeric values.
    return {{"message", p.message},
            {"type", int(p.type)},
            {"channel", int(p.channel)},
            {"tab", int(p.tab)},
            {"dialogId", QString::fromStdString(p.dialogId)},
            {"replaceCurrentRoute", p.replaceCurrentRoute},
            {"externalClientId", QString::fromStdString(p.externalClientId)}};
}

} // namespace tvy::messenger_prompts
