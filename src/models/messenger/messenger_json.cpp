/*
 * Turns loosely typed JSON values into text or a local date and time, giving no value when a time
 * can't be read.
 */
#include "models/messenger/messenger_json.h"

#include "base/helpers/json_input.h"

namespace tvy::messenger_json {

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
    // Whole numbers count seconds since the Unix epoch; a number that wholeNumber can't deliver
    // becomes an invalid QDateTime and so no value.
    if (value->is_number_integer()) {
        const auto seconds = json_input::wholeNumber<std::int64_t>(*value);
        const QDateTime at = seconds ? QDateTime::fromSecsSinceEpoch(*seconds) : QDateTime();
        return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
    }
    if (!value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    // In "2024-01-05 10:00:00" the blank is at index 10.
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
