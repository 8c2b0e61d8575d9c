#pragma once

namespace tvy {

// Keeps the whole program out of the accessibility tree: the assistive
// technology bridge is never handed the application's root object and gets
// no accessibility events. Call before the QGuiApplication is made.
void excludeFromAccessibility();

// Whether the exclusion is in place.
bool excludedFromAccessibility();

} // namespace tvy
