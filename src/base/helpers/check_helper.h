#pragma once

// Validators of user input. All patterns are case-sensitive.

#include <QString>

namespace tvy::check_helper {

bool checkIsName(const QString& text);
bool checkNumberIsSip(const QString& text);
bool checkNumberIsInternalIdentifier(const QString& text);
bool checkNumberIsValid(const QString& text);
bool checkNumberIsFull(const QString& text);
bool checkIsEmail(const QString& text);
bool checkStringIsValid(const QString& text);
bool isValidUrl(const QString& text);
bool isGifUrl(const QString& text);

} // namespace tvy::check_helper
