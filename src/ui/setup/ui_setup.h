#pragma once

class QQmlEngine;

namespace tvy::ui {

// Makes the design system available to an engine: the Telvoy.Ui module, its
// fonts (Roboto and the Material icon font, from the system's font folders) and
// the SVG image provider. Safe to call for several engines.
void installUi(QQmlEngine& engine);

// Loads the fonts once per process; false when Roboto was not found.
bool loadFonts();

} // namespace tvy::ui
