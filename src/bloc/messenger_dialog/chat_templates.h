#pragma once

// The project's answer templates as the chat's picker uses them: loaded for
// the signed-in agent's project, and read by the picker as a list of
// {id, name, texts: [{language, text, isDefault}]} and the languages.

#include "models/messenger/dialog_template.h"
#include "platform/async/task.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace tvy {

class ChatTemplates {
public:
    using Fetch = std::function<Task<DialogTemplateResponse>()>;

    explicit ChatTemplates(Fetch fetch) : fetch_(std::move(fetch)) {}

    // The templates; none when they could not be had (logged).
    Task<std::optional<DialogTemplateResponse>> load();

    static QVariantList list(const DialogTemplateResponse& templates);
    static QStringList languages(const DialogTemplateResponse& templates);

private:
    Fetch fetch_;
};

} // namespace tvy
