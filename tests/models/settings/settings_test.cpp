#include "models/settings/effective_auto_answer_settings.h"
#include "models/settings/settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

namespace tvy {
namespace {

struct DocumentCase {
    const char* name;
    std::function<void(Json&)> edit;                     // applied to the default document's JSON
    std::function<void(Settings&)> expect = [](Settings&) {}; // applied to the default document
    bool fails = false;
};

class SettingsDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(SettingsDocumentTest, ReadsLenientlyPerField)
{
    const DocumentCase& c = GetParam();
    Json json = Settings::defaultState().toJson();
    c.edit(json);
    if (c.fails) {
        EXPECT_THROW(Settings::fromJson(json), JsonFormatError);
        return;
    }
    Settings expected = Settings::defaultState();
    c.expect(expected);
    EXPECT_EQ(Settings::fromJson(json), expected);
}

const Json kDevice = Json{{"id", "alsa:1"}, {"label", "Headset"}, {"type", 0}};

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDocumentTest,
    ::testing::Values(
        DocumentCase{"Unchanged", [](Json&) {}},
        DocumentCase{"OptionalPartsMissing",
                     [](Json& j) {
                         for (auto key : {"autoAnswerSettings", "mediaSettings", "hotkeysSettings",
                                          "powerDialerSettings", "debugSettings"})
                             j.erase(key);
                     }},
        DocumentCase{"OptionalPartsNull", [](Json& j) { j["debugSettings"] = nullptr; j["mediaSettings"] = nullptr; }},
        DocumentCase{"VoipMissing", [](Json& j) { j.erase("voIPSettings"); }, {}, true},
        DocumentCase{"AccountsMissing", [](Json& j) { j.erase("accountsSettings"); }, {}, true},
        DocumentCase{"AccountsWithoutList", [](Json& j) { j["accountsSettings"] = Json::object(); }, {}, true},
        DocumentCase{"AccountNotAnObject", [](Json& j) { j["accountsSettings"]["accounts"] = {1}; }, {}, true},
        DocumentCase{"DebugWithoutServer", [](Json& j) { j["debugSettings"] = Json::object(); }, {}, true},
        DocumentCase{"PartNotAnObject", [](Json& j) { j["applicationSettings"] = Json::array(); }, {}, true},
        DocumentCase{"FieldsMissingTakeDefaults",
                     [](Json& j) {
                         j["applicationSettings"] = Json::object();
                         j["voIPSettings"] = Json{{"useTurn", nullptr}};
                     }},
        DocumentCase{"UnknownKeysIgnored", [](Json& j) { j["applicationSettings"]["theme"] = 3; j["x"] = 1; }},
        DocumentCase{"LegacyStunTurnMode", [](Json& j) { j["voIPSettings"]["turnMode"] = "stun"; }},
        DocumentCase{"RelayTurnMode", [](Json& j) { j["voIPSettings"]["turnMode"] = "relay"; },
                     [](Settings& s) { s.voIPSettings.turnMode = TurnMode::relay; }},
        DocumentCase{"TurnModeNotText", [](Json& j) { j["voIPSettings"]["turnMode"] = 1; }, {}, true},
        DocumentCase{"OlderTurnCountryId",
                     [](Json& j) {
                         j["voIPSettings"].erase("turnRegionId");
                         j["voIPSettings"]["turnCountryId"] = 6;
                     },
                     [](Settings& s) { s.voIPSettings.turnRegionId = 6; }},
        DocumentCase{"TurnRegionIdWins",
                     [](Json& j) {
                         j["voIPSettings"]["turnRegionId"] = 9;
                         j["voIPSettings"]["turnCountryId"] = 6;
                     },
                     [](Settings& s) { s.voIPSettings.turnRegionId = 9; }},
        DocumentCase{"FractionalRegion", [](Json& j) { j["voIPSettings"]["turnRegionId"] = 6.5; }, {}, true},
        DocumentCase{"OlderHotkeyFlags",
                     [](Json& j) {
                         j["hotkeysSettings"] = Json{{"isDeclineCallEnabled", false}, {"isEndCallEnabled", true}};
                     },
                     [](Settings& s) { s.hotkeysSettings.isDeclineEndCallEnabled = true; }},
        DocumentCase{"OlderDeclineFlagAlone",
                     [](Json& j) { j["hotkeysSettings"] = Json{{"isDeclineCallEnabled", true}}; },
                     [](Settings& s) { s.hotkeysSettings.isDeclineEndCallEnabled = true; }},
        DocumentCase{"NewHotkeyFlagWins",
                     [](Json& j) {
                         j["hotkeysSettings"] = Json{{"isDeclineEndCallEnabled", false}, {"isEndCallEnabled", true}};
                     }},
        DocumentCase{"KeyCodeZero", [](Json& j) { j["hotkeysSettings"] = Json{{"acceptCallKeyCode", 0}}; }},
        DocumentCase{"KeyCodeFractional", [](Json& j) { j["hotkeysSettings"]["acceptCallKeyCode"] = 4.5; }, {}, true},
        DocumentCase{"KeyCodeSet", [](Json& j) { j["hotkeysSettings"]["declineEndCallKeyCode"] = 0x70010; },
                     [](Settings& s) { s.hotkeysSettings.declineEndCallKeyCode = 0x70010; }},
        DocumentCase{"IntegerWindowSize",
                     [](Json& j) {
                         j["applicationSettings"]["appWidth"] = 500;
                         j["applicationSettings"]["appHeight"] = 800;
                     },
                     [](Settings& s) {
                         s.applicationSettings.appWidth = 500.0;
                         s.applicationSettings.appHeight = 800.0;
                     }},
        DocumentCase{"WindowSizeAsText", [](Json& j) { j["applicationSettings"]["appWidth"] = "500"; }, {}, true},
        DocumentCase{"IntegerVolume", [](Json& j) { j["notificationsAndSoundsSettings"]["ringtoneVolumeLevel"] = 50; },
                     [](Settings& s) { s.notificationsAndSoundsSettings.ringtoneVolumeLevel = 50.0; }},
        DocumentCase{"FlagAsText", [](Json& j) { j["applicationSettings"]["alwaysOnTop"] = "yes"; }, {}, true},
        DocumentCase{"TextAsNumber", [](Json& j) { j["callHistorySettings"]["callsLimit"] = 25; }, {}, true},
        DocumentCase{"AudioDevices",
                     [](Json& j) {
                         j["notificationsAndSoundsSettings"]["audioInput"] = kDevice;
                         j["notificationsAndSoundsSettings"]["audioOutput"] = Json{{"id", "o"}, {"label", "Out"}};
                     },
                     [](Settings& s) {
                         s.notificationsAndSoundsSettings.audioInput = AudioDevice{"alsa:1", "Headset",
                                                                                   AudioDeviceType::input};
                         s.notificationsAndSoundsSettings.audioOutput = AudioDevice{"o", "Out",
                                                                                    AudioDeviceType::unknown};
                     }},
        DocumentCase{"AudioDeviceNotAnObject",
                     [](Json& j) { j["notificationsAndSoundsSettings"]["audioInput"] = "Headset"; }, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDocumentTest, StoredFormWritesEveryFieldWithFloatsAsFloats)
{
    Settings s = Settings::defaultState();
    s.voIPSettings.turnRegionId = 3;
    s.notificationsAndSoundsSettings.audioInput = AudioDevice{"a", "Mic", AudioDeviceType::input};
    const std::string text = s.toJson().dump();
    EXPECT_NE(text.find(R"("appWidth":400.0,"appHeight":710.0)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("ringtoneVolumeLevel":100.0)"), std::string::npos);
    EXPECT_NE(text.find(R"("turnMode":"all","useCustomTurnRegion":false,"turnRegionId":3)"), std::string::npos);
    EXPECT_NE(text.find(R"("audioInput":{"id":"a","label":"Mic","type":0},"audioOutput":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("isVoiceBotPushNotificationEnabled":true)"), std::string::npos);
    EXPECT_EQ(Settings::fromJson(Json::parse(text)), s);
    EXPECT_EQ(Settings::defaultState().toJson().size(), 11u);
}

TEST(SettingsDocumentTest, EqualityAndCopies)
{
    Settings a = Settings::defaultState();
    Settings b = a;
    b.voIPSettings.useCustomTurnRegion = true; // it counts
    EXPECT_NE(a, b);
    EXPECT_NE(a.voIPSettings, b.voIPSettings);

    Settings withDevice = a;
    withDevice.notificationsAndSoundsSettings.audioInput = AudioDevice{"a", "Mic", AudioDeviceType::input};
    EXPECT_NE(withDevice, a);
    Settings cleared = withDevice;
    cleared.notificationsAndSoundsSettings.audioInput.reset(); // a chosen device can be cleared again
    EXPECT_EQ(cleared, a);
}

struct ResolveCase {
    const char* name;
    AutoAnswerSettings local;
    std::optional<AutoAnswerManagedSettings> managed;
    EffectiveAutoAnswerSettings expected;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, Resolves)
{
    const auto& c = GetParam();
    EXPECT_EQ(EffectiveAutoAnswerSettings::resolve(c.local, c.managed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveTest,
    ::testing::Values(
        ResolveCase{"LocalDefaults", {}, std::nullopt, {false, 2, 180, false}},
        ResolveCase{"LocalEnabled", {true, "5", "60"}, std::nullopt, {true, 5, 60, false}},
        ResolveCase{"LocalUnparsable", {true, "abc", "1.5"}, std::nullopt, {true, 2, 180, false}},
        ResolveCase{"LocalZeroNotRaised", {true, "0", "-3"}, std::nullopt, {true, 0, -3, false}},
        ResolveCase{"ManagedOffUsesLocal", {false, "4", "9"}, AutoAnswerManagedSettings{false, 7, 70},
                    {false, 4, 9, false}},
        ResolveCase{"ManagedOnlyEnabled", {}, AutoAnswerManagedSettings{true, std::nullopt, std::nullopt},
                    {true, 1, 180, true}},
        ResolveCase{"ManagedZeroDelayRaised", {false, "9", "9"}, AutoAnswerManagedSettings{true, 0, 30},
                    {true, 1, 30, true}},
        ResolveCase{"ManagedValues", {}, AutoAnswerManagedSettings{true, 4, 100}, {true, 4, 100, true}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tvy
