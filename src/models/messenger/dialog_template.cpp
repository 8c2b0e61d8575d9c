#include "models/messenger/dialog_template.h"

#include "models/messenger/messenger_json.h"

namespace tvy {

namespace mj = messenger_json;
using Json = nlohmann::ordered_json;

DialogTemplateText DialogTemplateText::fromJson(const Json& json)
{
    return {mj::text(json, "language"), mj::text(json, "text"), mj::boolean(json, "default")};
}

DialogTemplate DialogTemplate::fromJson(const Json& json)
{
    DialogTemplate t;
    t.id = mj::text(json, "id");
    t.name = mj::optText(json, "name");
    for (const Json& item : mj::list(json, "texts"))
        t.texts.push_back(DialogTemplateText::fromJson(item));
    return t;
}

DialogTemplateResponse DialogTemplateResponse::fromJson(const Json& json)
{
    if (json.is_object() && json.empty())
        return empty();
    DialogTemplateResponse r;
    for (const Json& item : mj::list(json, "templates"))
        r.templates.push_back(DialogTemplate::fromJson(item));
    if (const Json* languages = mj::find(json, "languagesList")) {
        if (!languages->is_array() && !languages->is_object())
            mj::typeError("languagesList", "a list or a map");
        for (const Json& language : *languages) // a map's values, in its order
            r.languagesList.push_back(mj::textForm(language));
    }
    return r;
}

} // namespace tvy
