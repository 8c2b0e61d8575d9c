/*
 * Checks the typed sign-in fields and supplies the translated text for each error. A check stops
 * at the first rule broken, so a field reports one error at a time. The login name is measured and
 * matched without its outer blanks, the password with them.
 */
#include "bloc/login/login_inputs.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tvy {

namespace {
QString inputErrorText(const char* text) { return QCoreApplication::translate("LoginBloc", text); }
constexpr qsizetype kMinUsername = 6;
constexpr qsizetype kMinPassword = 8;
constexpr qsizetype kMaxLength = 120;
} // namespace

QString usernameErrorText(UsernameValidationError error)
{
    switch (error) {
    case UsernameValidationError::empty: return inputErrorText(QT_TRANSLATE_NOOP("LoginBloc", "Username is empty"));
    case UsernameValidationError::min: return inputErrorText(QT_TRANSLATE_NOOP("LoginBloc", "Username too short"));
    case UsernameValidationError::max: return inputErrorText(QT_TRANSLATE_NOOP("LoginBloc", "Username too long"));
    case UsernameValidationError::invalid:
        return inputErrorText(QT_TRANSLATE_NOOP("LoginBloc", "Username contains invalid characters"));
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString passwordErrorText(PasswordValidationError error)
{
    switch (error) {
    case PasswordValidationError::empty: return inputErrorText(QT_TRANSLATE_NOOP("LoginBloc", "Password is empty"));
    case PasswordValidationError::min: return inputErrorText(QT_TRANSLATE_NOOP("LoginBloc", "Password too short"));
    case PasswordValidationError::max: return inputErrorText(QT_TRANSLATE_NOOP("LoginBloc", "Password too long"));
    }
    return {};
}

std::string Username::trimmed() const
{
    return QString::fromStdString(value).trimmed().toStdString();
}

std::optional<UsernameValidationError> Username::error() const
{
    // Tests the raw value, so a name of three blanks passes here and is then reported as too
    // short, its trimmed length being 0.
    if (value.empty())
        return UsernameValidationError::empty;
    const QString text = QString::fromStdString(value).trimmed();
    if (text.size() < kMinUsername)
        return UsernameValidationError::min;
    if (text.size() > kMaxLength)
        return UsernameValidationError::max;
    // The part from @ on is optional, but once begun needs a dot and at least two letters:
    // "anna.k" matches, "anna@example" does not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(\A[a-zA-Z0-9][a-zA-Z0-9_,.\-]*(?:@[a-zA-Z0-9](?:[a-zA-Z0-9\-]{0,61}[a-zA-Z0-9])?\.[a-zA-Z]{2,}(?:\.[a-zA-Z]{2,})?)?\z)"));
    if (!pattern.match(text).hasMatch())
        return UsernameValidationError::invalid;
    return std::nullopt;
}

std::optional<PasswordValidationError> Password::error() const
{
    if (value.empty())
        return PasswordValidationError::empty;
    // Decoding first keeps bytes from being counted: eight Cyrillic letters take 16 bytes in UTF-8
    // but have length 8, which just passes.
    const qsizetype length = QString::fromStdString(value).size();
    if (length < kMinPassword)
        return PasswordValidationError::min;
    if (length > kMaxLength)
        return PasswordValidationError::max;
    return std::nullopt;
}

} // namespace tvy
