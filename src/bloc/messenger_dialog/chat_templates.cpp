#include "bloc/messenger_dialog/chat_templates.h"

#include "base/app_logs.h"
#include "base/helpers/string_extension.h"

#include <QVariantMap>

namespace tvy {

Task<std::optional<DialogTemplateResponse>> ChatTemplates::load()
{
    try {
        co_return co_await fetch_();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e("MessengerDialogChatBloc", "_onMessengerDialogLoadTemplatesEvent", std::current_exception());
    }
    co_return std::nullopt;
}

QVariantList ChatTemplates::list(const DialogTemplateResponse& templates)
{
    QVariantList out;
    for (const DialogTemplate& t : templates.templates) {
        QVariantList texts;
        for (const DialogTemplateText& text : t.texts)
            texts.push_back(QVariantMap{
                {"language", q(text.language)}, {"text", q(text.text)}, {"isDefault", text.isDefault}});
        out.push_back(QVariantMap{{"id", q(t.id)}, {"name", q(t.name.value_or(std::string()))}, {"texts", texts}});
    }
    return out;
}

QStringList ChatTemplates::languages(const DialogTemplateResponse& templates)
{
    QStringList out;
    for (const std::string& language : templates.languagesList)
        out.push_back(q(language));
    return out;
}

} // namespace tvy
