#pragma once

#include <QString>

#include <optional>
#include <string>

namespace tvy {

// Each part between single blanks gets an upper-case first character and a
// lower-case rest; the parts are joined with single blanks.
QString titleCase(const QString& text);

// Text as the models keep it (UTF-8) for Qt; an absent text is empty.
inline QString q(const std::string& s) { return QString::fromStdString(s); }
inline QString q(const std::optional<std::string>& s) { return s ? QString::fromStdString(*s) : QString(); }

} // namespace tvy
