/*
 * Gives the media rows their hash, readable text and JSON form, and builds the companions used for
 * inserts. Small overloads of hashOf, textOf and jsonOf deal with each column type, including
 * empty optionals, so the row methods only name their columns in order. A new column has to be
 * added to each of the three forms by hand.
 */
#include "models/messenger/media/media_rows.h"

#include <nlohmann/json.hpp>

namespace tvy {

namespace {

// The old seed is shifted into the new one, so the same values mixed in another order generally
// give another hash.
void mix(std::size_t& seed, std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

template <class T>
std::size_t hashOf(const T& v)
{
    return std::hash<T>{}(v);
}
// An empty optional adds a fixed number instead of being skipped, so each column still takes its
// own step in the mix.
std::size_t hashOf(const std::optional<std::string>& v) { return v ? std::hash<std::string>{}(*v) : 0x6e6f6e65u; }
std::size_t hashOf(const std::optional<QDateTime>& v)
{
    // Whole seconds are hashed, so two times that differ only in milliseconds get the same hash;
    // equal times still hash alike.
    return v ? std::hash<qint64>{}(v->toSecsSinceEpoch()) : 0x6e6f6e65u;
}

std::string textOf(const std::string& v) { return v; }
std::string textOf(std::int64_t v) { return std::to_string(v); }
// In this form an empty optional and the text "null" look the same; the JSON form keeps them
// apart.
std::string textOf(const std::optional<std::string>& v) { return v ? *v : "null"; }
std::string textOf(const std::optional<QDateTime>& v)
{
    return v ? v->toString(Qt::ISODate).toStdString() : "null";
}

nlohmann::ordered_json jsonOf(const std::optional<std::string>& v)
{
    return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}
nlohmann::ordered_json jsonOf(const std::optional<QDateTime>& v)
{
    // Times go out as a number of seconds since the epoch, which drops the milliseconds, unlike
    // the ISO text used by textOf.
    return v ? nlohmann::ordered_json(v->toSecsSinceEpoch()) : nlohmann::ordered_json(nullptr);
}

// Collects the text across chained calls: a form named X with the fields id 3 and name a ends as
// "X(id: 3, name: a)". The flag first keeps the comma away from the opening bracket.
struct TextForm {
    std::string out;
    bool first = true;
    explicit TextForm(const char* name) : out(std::string(name) + "(") {}
    template <class T>
    TextForm& field(const char* name, const T& value)
    {
        if (!first)
            out += ", ";
        first = false;
        out.append(name).append(": ").append(textOf(value));
        return *this;
    }
    std::string done() { return out + ")"; }
};

} // namespace

std::size_t MessengerMediaData::hash() const
{
    std::size_t seed = 0;
    mix(seed, hashOf(id));
    mix(seed, hashOf(mediaId));
    mix(seed, hashOf(userId));
    mix(seed, hashOf(dialogId));
    mix(seed, hashOf(messageId));
    mix(seed, hashOf(type));
    mix(seed, hashOf(downloadStatus));
    mix(seed, hashOf(createdAt));
    mix(seed, hashOf(updatedAt));
    return seed;
}

std::string MessengerMediaData::toString() const
{
    return TextForm("MessengerMediaData")
        .field("id", id)
        .field("mediaId", mediaId)
        .field("userId", userId)
        .field("dialogId", dialogId)
        .field("messageId", messageId)
        .field("type", type)
        .field("downloadStatus", downloadStatus)
        .field("createdAt", createdAt)
        .field("updatedAt", updatedAt)
        .done();
}

nlohmann::ordered_json MessengerMediaData::toJson() const
{
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the output. Empty columns are written as null rather than left out.
    nlohmann::ordered_json j;
    j["id"] = id;
    j["mediaId"] = mediaId;
    j["userId"] = userId;
    j["dialogId"] = dialogId;
    j["messageId"] = jsonOf(messageId);
    j["type"] = type;
    j["downloadStatus"] = jsonOf(downloadStatus);
    j["createdAt"] = jsonOf(createdAt);
    j["updatedAt"] = jsonOf(updatedAt);
    return j;
}

std::size_t MediaFileColumns::hash() const
{
    std::size_t seed = 0;
    mix(seed, hashOf(id));
    mix(seed, hashOf(messengerMediaId));
    mix(seed, hashOf(name));
    mix(seed, hashOf(filePath));
    mix(seed, hashOf(taskId));
    mix(seed, hashOf(createdAt));
    mix(seed, hashOf(updatedAt));
    return seed;
}

// The caller supplies the record name, because these columns carry none of their own.
std::string MediaFileColumns::toString(const char* recordName) const
{
    return TextForm(recordName)
        .field("id", id)
        .field("messengerMediaId", messengerMediaId)
        .field("name", name)
        .field("filePath", filePath)
        .field("taskId", taskId)
        .field("createdAt", createdAt)
        .field("updatedAt", updatedAt)
        .done();
}

nlohmann::ordered_json MediaFileColumns::toJson() const
{
    nlohmann::ordered_json j;
    j["id"] = id;
    j["messengerMediaId"] = messengerMediaId;
    j["name"] = name;
    j["filePath"] = jsonOf(filePath);
    j["taskId"] = taskId;
    j["createdAt"] = jsonOf(createdAt);
    j["updatedAt"] = jsonOf(updatedAt);
    return j;
}

// The doubled optionals tell three cases apart: an empty outer one means the column was not given,
// a filled outer one with an empty inner one means an explicit null, and otherwise there is a
// value. The plain parameters are the columns a caller cannot omit.
MessengerMediaCompanion MessengerMediaCompanion::insert(std::string mediaId, std::string userId,
                                                        std::string dialogId, std::string type,
                                                        std::optional<std::optional<std::string>> messageId,
                                                        std::optional<std::optional<std::string>> downloadStatus,
                                                        std::optional<std::optional<QDateTime>> createdAt)
{
    MessengerMediaCompanion c;
    c.mediaId = std::move(mediaId);
    c.userId = std::move(userId);
    c.dialogId = std::move(dialogId);
    c.type = std::move(type);
    c.messageId = std::move(messageId);
    c.downloadStatus = std::move(downloadStatus);
    c.createdAt = std::move(createdAt);
    return c;
}

MediaFileCompanion MediaFileCompanion::insert(std::int64_t messengerMediaId, std::string name, std::string taskId,
                                              std::optional<std::optional<std::string>> filePath,
                                              std::optional<std::optional<QDateTime>> createdAt)
{
    // Whatever the companion holds beyond these parameters keeps its default.
    MediaFileCompanion c;
    c.messengerMediaId = messengerMediaId;
    c.name = std::move(name);
    c.taskId = std::move(taskId);
    c.filePath = std::move(filePath);
    c.createdAt = std::move(createdAt);
    return c;
}

} // namespace tvy
