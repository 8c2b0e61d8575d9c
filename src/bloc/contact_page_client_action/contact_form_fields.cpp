/*
 * Keeps the form's entries, checks them and writes them as the JSON of a save. An entry comes in
 * through ensure, filled from a shown direction, or through addNew, empty. setText changes the
 * text without judging it; validate judges it and leaves the result in `hasError`, which the save
 * button's rule reads later.
 */
#include "bloc/contact_page_client_action/contact_form_fields.h"

#include "base/helpers/check_helper.h"
#include "base/helpers/string_extension.h"

#include <QString>

#include <algorithm>

namespace tvy {

namespace {


} // namespace

nlohmann::ordered_json TextFieldData::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // A stored direction sends its text when it differs from what it was filled with: "111" edited
    // to "112" goes out, while "111" typed back does not.
    if (isNew || !initialValue || text != *initialValue)
        out["value"] = text;
    if (isNew)
        out["name"] = name;
    if (!isNew && iri) {
        out["@id"] = *iri;
        return out;
    }
    out["@type"] = "ContactDirections";
    out["type"] = clientContactTypeName(type);
    return out;
}

std::optional<std::string> fullNameError(const std::string& text)
{
    if (text.empty())
        return QT_TRANSLATE_NOOP("ContactPageClientActionView", "Can't be blank");
    return std::nullopt;
}

std::optional<std::string> directionError(const std::string& text, ClientContactType type)
{
    const QString t = q(text);
    if (t.isEmpty())
        return QT_TRANSLATE_NOOP("ContactPageClientActionView", "Can't be blank");
    // Counts UTF-16 units and holds for every kind, so a nine-character e-mail is refused here
    // before its format is looked at.
    if (t.size() < 10)
        return QT_TRANSLATE_NOOP("ContactPageClientActionView", "Value is too short");
    using namespace check_helper;
    // An unknown type matches none of these, so its text passes once it is long enough.
    const bool invalid = (type == ClientContactType::phone && !checkNumberIsValid(t)) ||
                         (type == ClientContactType::email && !checkIsEmail(t)) ||
                         (type == ClientContactType::messenger && !checkStringIsValid(t));
    if (invalid)
        return QT_TRANSLATE_NOOP("ContactPageClientActionView", "Invalid format");
    return std::nullopt;
}

const TextFieldData* ContactFormFields::find(std::int64_t id) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e.id == id; });
    return it == entries_.end() ? nullptr : &*it;
}

TextFieldData* ContactFormFields::entry(std::int64_t id) { return const_cast<TextFieldData*>(find(id)); }

// The reference lasts until the next call that adds or removes an entry, as the vector may then
// move its elements.
const TextFieldData& ContactFormFields::ensure(const ClientContact& direction)
{
    if (const auto* existing = find(direction.id))
        return *existing;
    // A direction without an "@id" counts as new even when it comes with a value, so toJson sends
    // it in full.
    entries_.push_back(TextFieldData{direction.value, direction.id, direction.type, direction.name,
                                     !direction.iri.has_value(), false, direction.value, direction.iri});
    return entries_.back();
}

void ContactFormFields::addNew(const ClientContact& direction)
{
    // Does not look for an existing entry, so the caller has to bring an unused id.
    entries_.push_back(
        TextFieldData{{}, direction.id, direction.type, direction.name, true, false, std::nullopt, std::nullopt});
}

void ContactFormFields::remove(std::int64_t id)
{
    std::erase_if(entries_, [id](const auto& e) { return e.id == id; });
}

void ContactFormFields::setText(std::int64_t id, const std::string& text)
{
    if (auto* e = entry(id))
        e->text = text;
}

std::optional<std::string> ContactFormFields::validate(std::int64_t id)
{
    auto* e = entry(id);
    if (!e)
        return std::nullopt;
    auto error = directionError(e->text, e->type);
    e->hasError = error.has_value();
    return error;
}

bool ContactFormFields::isSavedBtnDisabled(bool isDisabled) const
{
    if (isDisabled || fullName.empty())
        return true;
    // Only the e-mail format is tested afresh here. A badly formed phone or messenger value blocks
    // saving through `hasError`, which stays as the last validate left it.
    return std::any_of(entries_.begin(), entries_.end(), [](const TextFieldData& e) {
        return e.hasError || e.text.empty() ||
               (e.type == ClientContactType::email && !check_helper::checkIsEmail(q(e.text)));
    });
}

std::vector<nlohmann::ordered_json> ContactFormFields::toJson() const
{
    std::vector<nlohmann::ordered_json> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.toJson());
    return out;
}

} // namespace tvy
