/*
 * Reads the answer templates top down: the response reads its templates, and each template reads
 * its texts. A failure in a nested record leaves through all the levels, so no partial response is
 * returned.
 */
#include "models/messenger/dialog_template.h"

#include "models/messenger/messenger_json.h"

namespace tvy {

namespace mj = messenger_json;
using Json = nlohmann::ordered_json;

DialogTemplateText DialogTemplateText::fromJson(const Json& json)
{
    return {messengerJson.text(json, "language"), messengerJson.text(json, "text"),
            messengerJson.boolean(json, "default")};
}

DialogTemplate DialogTemplate::fromJson(const Json& json)
{
    DialogTemplate t;
    t.id = messengerJson.text(json, "id");
    t.name = messengerJson.optText(json, "name");
    for (const Json& item : messengerJson.list(json, "texts"))
        t.texts.push_back(DialogTemplateText::fromJson(item));
    return t;
}

DialogTemplateResponse DialogTemplateResponse::fromJson(const Json& json)
{
    // This must come before "templates" is read, since an empty object has no such list.
    if (json.is_object() && json.empty())
        return empty();
    DialogTemplateResponse r;
    for (const Json& item : messengerJson.list(json, "templates"))
        r.templates.push_back(DialogTemplate::fromJson(item));
    // Without this member the language list stays empty. For a map only the values are kept: {"a":
    // "X", "b": "Y"} gives X, Y.
    if (const Json* languages = messengerJson.find(json, "languagesList")) {
        if (!languages->is_array() && !languages->is_object())
            messengerJson.wrongType("languagesList", "a list or a map");
        for (const Json& language : *languages) // a map's values, in its order
            r.languagesList.push_back(mj::textForm(language));
    }
    return r;
}

} // namespace tvy
