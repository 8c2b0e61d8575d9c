#include "models/messenger/messenger_json.h"

#include "base/helpers/json_input.h"

namespace tvy::messenger_json {

const Json* find(const Json& object, std::string_view key)
{
    if (!object.is_object())
        typeError(key, "read from an object");
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

void typeError(std::string_view key, std::string_view expected)
{
    throw Json::type_error::create(302, "\"" + std::string(key) + "\" must be " + std::string(expected), nullptr);
}

std::string text(const Json& o, std::string_view key)
{
    if (auto v = optText(o, key))
        return std::move(*v);
    typeError(key, "text");
}

bool boolean(const Json& o, std::string_view key)
{
    if (auto v = optBoolean(o, key))
        return *v;
    typeError(key, "a boolean");
}

std::int64_t integer(const Json& o, std::string_view key)
{
    if (auto v = optInteger(o, key))
        return *v;
    typeError(key, "a whole number");
}

const Json& list(const Json& o, std::string_view key)
{
    const Json* v = find(o, key);
    if (!v || !v->is_array())
        typeError(key, "a list");
    return *v;
}

std::optional<std::string> optText(const Json& o, std::string_view key)
{
    const Json* v = find(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        typeError(key, "text");
    return v->get<std::string>();
}

std::optional<bool> optBoolean(const Json& o, std::string_view key)
{
    const Json* v = find(o, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        typeError(key, "a boolean");
    return v->get<bool>();
}

std::optional<std::int64_t> optInteger(const Json& o, std::string_view key)
{
    const Json* v = find(o, key);
    if (!v)
        return std::nullopt;
    if (auto n = json_input::wholeNumber<std::int64_t>(*v))
        return n;
    typeError(key, "a whole number in range");
}

std::string textForm(const Json& value)
{
    if (value.is_string())
        return value.get_ref<const std::string&>();
    return value.dump();
}

std::optional<QDateTime> time(const Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_integer()) {
        const auto seconds = json_input::wholeNumber<std::int64_t>(*value);
        const QDateTime at = seconds ? QDateTime::fromSecsSinceEpoch(*seconds) : QDateTime();
        return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
    }
    if (!value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    QString text = QString::fromStdString(value->get_ref<const std::string&>());
    // ISO-8601 allows a blank between date and time.
    if (text.size() > 10 && text[10] == u' ')
        text[10] = u'T';
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toLocalTime();
}

} // namespace tvy::messenger_json
