#pragma once

class QQmlEngine;
class QString;

namespace tvy::ui {

// Makes the design system available to an engine: the Telvoy.Ui module, its
// fonts (Roboto and the Material icon font, from the system's font folders) and
// the SVG image provider. Safe to call for several engines.
// `fonts`: also register the bundled fonts now; a program that wants its
// first frame early registers them after it with loadFonts() (the splash
// draws no text, and the same families come from the system meanwhile).
void installUi(QQmlEngine& engine, bool fonts = true);

// Loads the fonts once per process; false when Roboto was not found.
bool loadFonts();

// The file of the Material icon font (Debian's
// fonts-material-design-icons-iconfont), whose glyphs AppIcons names.
QString iconFontFile();

} // namespace tvy::ui
