#pragma once

// The contact form's fields: the full name and one entry per direction field
// (the registry), found by the direction's id. The registry outlives every
// state of the form's controller, so what the agent typed survives a reload
// or a failed save while its direction keeps its id. Validation and the
// save button's rule live here, apart from any view.

#include "models/crm/client.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// One direction field of the form.
struct TextFieldData {
    std::string text; // what the field holds now
    std::int64_t id = 0;
    ClientContactType type = ClientContactType::unknown;
    std::string name;
    bool isNew = false; // no "@id" yet: made in the form or brought by the opener
    bool hasError = false;
    std::optional<std::string> initialValue;
    std::optional<std::string> iri;

    // The direction as a save sends it: an untouched stored direction as its
    // "@id" alone, a changed one as "value" and "@id", a new one as "value",
    // "name", "@type" and "type".
    nlohmann::ordered_json toJson() const;

    bool operator==(const TextFieldData&) const = default;
};

// Why a field's text is refused, in the English of the interface (the views
// translate it); none when it is accepted.
std::optional<std::string> fullNameError(const std::string& text);
std::optional<std::string> directionError(const std::string& text, ClientContactType type);

class ContactFormFields {
public:
    static constexpr std::size_t kMaxLength = 50;

    const std::vector<TextFieldData>& entries() const { return entries_; }
    const TextFieldData* find(std::int64_t id) const;

    // The entry of a shown direction, made on first sight with the
    // direction's value; an existing entry keeps its text.
    const TextFieldData& ensure(const ClientContact& direction);
    // The entry of a direction added in the form: empty, new.
    void addNew(const ClientContact& direction);
    void remove(std::int64_t id);
    void setText(std::int64_t id, const std::string& text);
    // Validates the field as the agent left it: sets or clears its error.
    std::optional<std::string> validate(std::int64_t id);

    std::string fullName;

    // Whether the save button is to be disabled: `isDisabled` as given, or
    // an empty name, or a field with an error or without text, or an e-mail
    // that is no address. A stored field the agent has not touched is not
    // validated otherwise.
    bool isSavedBtnDisabled(bool isDisabled = false) const;

    // The save request's "contactDirections", in registry order.
    std::vector<nlohmann::ordered_json> toJson() const;

private:
    TextFieldData* entry(std::int64_t id);
    std::vector<TextFieldData> entries_;
};

} // namespace tvy
