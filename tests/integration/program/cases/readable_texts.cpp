// Texts as a person reads them: English words where a text is looked up by a
// key, the settings' drop-downs readable in both themes with the rows of a
// server's names shown as written, the language picker on the language in
// use, and the settings menu's icons drawn on a desktop without an icon
// theme. The cases go on from the program the call history's tooltip case
// started, in English, and leave English and the light theme.
#include "whole_program.h"

namespace tvy::test::program {
namespace {

// After a live switch to Ukrainian the language picker names Ukrainian in
// Ukrainian, closed and in its open list, where Ukrainian is the entry
// marked as chosen; back to English it names English.
TEST_F(WholeProgram, TheLanguagePickerShowsTheLanguageInUse)
{
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
    ASSERT_TRUE(clickItem("applicationSettingsEntry"));
    ASSERT_TRUE(telvoy().waitReady("applicationSettingsPage")) << "the application settings did not open";
    const auto picker = [&] { return telvoy().reading("languageBox").value_or(ShownText{}).text; };
    EXPECT_EQ(picker().toStdString(), "English");

    // The list is in the order English, Ukrainian, Bulgarian, Russian, Polish.
    ASSERT_FALSE(openDropDown("languageBox").isEmpty()) << "the language list did not open";
    ASSERT_TRUE(clickItem("languageBoxRow_1"));
    ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("alwaysOnTopBox") == QString("Поверх усіх вікон"); }))
        << "the section is not in Ukrainian: " << telvoy().textOf("alwaysOnTopBox").value_or("").toStdString();
    EXPECT_TRUE(spinUntil([&] { return picker() == QString("Українська"); })) << "the picker reads "
                                                                              << picker().toStdString();

    ASSERT_FALSE(openDropDown("languageBox").isEmpty()) << "the language list did not open again";
    EXPECT_EQ(telvoy().reading("languageBoxRow_1").value_or(ShownText{}).text.toStdString(), "Українська");
    EXPECT_TRUE(telvoy().locate("languageBoxRow_1/dropDownCurrentMark")) << "Ukrainian is not marked as chosen";
    for (const char* other : {"languageBoxRow_0", "languageBoxRow_2", "languageBoxRow_3", "languageBoxRow_4"})
        EXPECT_FALSE(telvoy().locate(QString(other) + "/dropDownCurrentMark")) << other << " is marked as chosen";

    ASSERT_TRUE(clickItem("languageBoxRow_0"));
    ASSERT_TRUE(spinUntil([&] { return telvoy().textOf("alwaysOnTopBox") == QString("Always on top"); }))
        << "the section is not in English again";
    EXPECT_TRUE(spinUntil([&] { return picker() == QString("English"); })) << "the picker reads "
                                                                           << picker().toStdString();
    ASSERT_NO_FATAL_FAILURE(escapeFrom("applicationSettingsPage"));
    ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));
}

// Back in English after the switch above, the auto-answer page and an empty
// dialog list read English words where their texts' sources are keys
// ("timeout_between_calls_in_seconds", "empty_messengers"), as the call
// history's tooltip did at the start.
TEST_F(WholeProgram, ReadsEnglishWordsWhereATextsSourceIsAKey)
{
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
    ASSERT_TRUE(clickItem("autoAnswerEntry"));
    ASSERT_TRUE(telvoy().waitReady("autoAnswerSettingsPage")) << "the auto-answer page did not open";
    const std::optional<ShownText> label = telvoy().reading("timeoutBetweenCallsLabel");
    ASSERT_TRUE(label) << "no pause between calls on the page";
    EXPECT_EQ(label->text.toStdString(), "Timeout between calls in seconds");
    ASSERT_NO_FATAL_FAILURE(escapeFrom("autoAnswerSettingsPage"));
    ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));

    // The closed dialogs of the SMS channel: the demo has none.
    ASSERT_TRUE(clickItem("tabMessengers"));
    ASSERT_TRUE(clickItem("tabClosed"));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu("channelTrigger", "channelSms"));
    const QString empty = "emptyMessengers/emptyPageText";
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf(empty) == QString("No dialogs here yet"); }, 20s))
        << "the empty list reads " << telvoy().textOf(empty).value_or("nothing").toStdString();
    // Every channel and the agent's own dialogs again, for the cases after.
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu("channelTrigger", "channelAll"));
    ASSERT_TRUE(clickItem("tabMine"));
    ASSERT_TRUE(clickItem("tabDialer"));
}

// In the dark theme, chosen in "Application settings": every row of the
// language list reads clearly against the list, the settings menu's icons
// draw (the keyboard of "Hotkeys" among them), and the TURN regions of the
// VoIP page show a region named in markup as written, also clearly, without
// ending the program. Back in the light theme the language list reads
// clearly too.
TEST_F(WholeProgram, TheSettingsReadClearlyInTheDarkThemeAndShowServerNamesAsWritten)
{
    focusWindow();
    ASSERT_NO_FATAL_FAILURE(openSettingsMenu());
    // The menu keeps where it was scrolled to: its first entry in sight.
    const auto enterApplicationSettings = [&] {
        ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "applicationSettingsEntry", "settingsMenu", true));
        ASSERT_TRUE(clickItem("applicationSettingsEntry"));
        ASSERT_TRUE(telvoy().waitReady("applicationSettingsPage")) << "the application settings did not open";
    };
    const auto rowsReadClearly = [&](const QString& box, int expected) {
        const QStringList rows = openDropDown(box);
        ASSERT_EQ(rows.size(), expected) << "the list of " << box.toStdString() << " shows " << rows.size() << " rows"
                                        << (telvoy().isRunning() ? "" : ", the program ended");
        for (const QString& row : rows) {
            double contrast = 0;
            EXPECT_TRUE(readsClearly(row, &contrast))
                << row.toStdString() << " (" << telvoy().reading(row).value_or(ShownText{}).text.toStdString()
                << ") reads at " << contrast << ":1";
        }
    };

    ASSERT_NO_FATAL_FAILURE(enterApplicationSettings());
    ASSERT_TRUE(waitForItemShown("lightThemeCard"));
    // The system's theme is taken again at the end where it was in use.
    const bool systemTheme = !telvoy().isEnabled("lightThemeCard").value_or(true);
    ASSERT_NO_FATAL_FAILURE(chooseThemeCard("dark"));
    ASSERT_NO_FATAL_FAILURE(rowsReadClearly("languageBox", 5));
    ASSERT_NO_FATAL_FAILURE(closeDropDown("languageBox"));
    ASSERT_NO_FATAL_FAILURE(escapeFrom("applicationSettingsPage"));

    // The entries that named an icon of the desktop's theme, and one of the
    // program's own font, each draw in their box.
    ASSERT_TRUE(telvoy().waitReady("settingsMenu"));
    for (const char* entry : {"hotkeysSettingsEntry", "permissionCenterEntry", "networkQualityEntry",
                              "applicationSettingsEntry"}) {
        const QString icon = QString(entry) + "Icon";
        ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), icon, "settingsMenu", false)) << entry << " is out of sight";
        double ink = 0;
        EXPECT_TRUE(spinUntil([&] { return (ink = inkOf(icon).value_or(0)) > 0.05; }, 5s))
            << "the icon of " << entry << " draws " << ink * 100 << " % of its box";
    }

    // The regions of the VoIP page: TURN on and the region chosen by hand
    // (as they were again after).
    ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "voipSettingsEntry", "settingsMenu", true));
    ASSERT_TRUE(clickItem("voipSettingsEntry"));
    ASSERT_TRUE(telvoy().waitReady("voipSettingsPage")) << "the VoIP page did not open";
    // "Use TURN" lies above the region's box on the page.
    const auto ticked = [&](const QString& box) {
        EXPECT_TRUE(wheelIntoView(telvoy(), desktop(), box, "voipSettingsPage", box == "useTurnBox"))
            << box.toStdString();
        return telvoy().valueOf(box) == 1.0;
    };
    const auto setTicked = [&](const QString& box, bool on) {
        if (ticked(box) == on)
            return;
        ASSERT_TRUE(clickItem(box));
        ASSERT_TRUE(spinUntil([&] { return (telvoy().valueOf(box) == 1.0) == on; }))
            << box.toStdString() << " did not change";
    };
    const bool turnWasOn = ticked("useTurnBox");
    ASSERT_NO_FATAL_FAILURE(setTicked("useTurnBox", true));
    const bool regionWasChosen = ticked("customRegionBox");
    ASSERT_NO_FATAL_FAILURE(setTicked("customRegionBox", true));
    ASSERT_TRUE(wheelIntoView(telvoy(), desktop(), "turnRegionBox", "voipSettingsPage", false))
        << "the regions did not show";
    ASSERT_TRUE(telvoy().waitReady("turnRegionBox", 20s)) << "the regions did not load";
    ASSERT_NO_FATAL_FAILURE(rowsReadClearly("turnRegionBox", 2));
    QStringList names;
    for (const QString& row : {QString("turnRegionBoxRow_0"), QString("turnRegionBoxRow_1")}) {
        const std::optional<ShownText> shown = telvoy().reading(row);
        ASSERT_TRUE(shown) << row.toStdString();
        EXPECT_FALSE(shown->markup) << row.toStdString() << " was read as markup";
        names << shown->text;
    }
    EXPECT_EQ(names.join(" | ").toStdString(), std::string("Local | ") + kMarkupRegion);
    EXPECT_TRUE(telvoy().isRunning()) << "the program ended as the list opened";
    ASSERT_NO_FATAL_FAILURE(closeDropDown("turnRegionBox"));
    ASSERT_NO_FATAL_FAILURE(setTicked("customRegionBox", regionWasChosen));
    ASSERT_NO_FATAL_FAILURE(setTicked("useTurnBox", turnWasOn));
    ASSERT_NO_FATAL_FAILURE(escapeFrom("voipSettingsPage"));

    ASSERT_NO_FATAL_FAILURE(enterApplicationSettings());
    ASSERT_NO_FATAL_FAILURE(chooseThemeCard("light"));
    ASSERT_NO_FATAL_FAILURE(rowsReadClearly("languageBox", 5));
    ASSERT_NO_FATAL_FAILURE(closeDropDown("languageBox"));
    if (systemTheme)
        ASSERT_TRUE(clickItem("systemThemeBox"));
    ASSERT_NO_FATAL_FAILURE(escapeFrom("applicationSettingsPage"));
    ASSERT_NO_FATAL_FAILURE(escapeFrom("settingsMenu"));
}

} // namespace
} // namespace tvy::test::program
