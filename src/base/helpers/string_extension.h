#pragma once

#include <QString>

namespace tvy {

// Each part between single blanks gets an upper-case first character and a
// lower-case rest; the parts are joined with single blanks.
QString titleCase(const QString& text);

} // namespace tvy
