#pragma once

// The typed login name and password with their validation. Lengths count
// UTF-16 code units.

#include <QString>

#include <optional>
#include <string>

namespace tvy {

enum class UsernameValidationError { empty, min, max, invalid };
enum class PasswordValidationError { empty, min, max };

// Translated texts of the errors.
QString usernameErrorText(UsernameValidationError error);
QString passwordErrorText(PasswordValidationError error);

struct Username {
    std::string value;
    bool pure = true;

    static Username dirty(std::string value) { return {std::move(value), false}; }
    // Checked on the value with blanks trimmed from both ends (what is sent).
    std::optional<UsernameValidationError> error() const;
    bool isValid() const { return !error(); }
    // The value as it is sent.
    std::string trimmed() const;
    bool operator==(const Username&) const = default;
};

struct Password {
    std::string value;
    bool pure = true;

    static Password dirty(std::string value) { return {std::move(value), false}; }
    // Checked on the value exactly as typed, which is also what is sent.
    std::optional<PasswordValidationError> error() const;
    bool isValid() const { return !error(); }
    bool operator==(const Password&) const = default;
};

} // namespace tvy
