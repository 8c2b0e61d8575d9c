/*
 * Checks how a Settings document is read from JSON and written back, and how local and managed
 * auto-answer settings combine into the effective ones. The table-driven reading cases start from
 * the default document, edit its JSON, and compare the parsed result with a default object changed
 * in the same way, or expect a JsonFormatError. Further tests compare the stored and cloud texts
 * literally, parse the stored text back, and exercise equality and copying. The last table feeds
 * local text values and optional managed numbers to the resolver. The cases share no mutable
 * state, so each one can run alone.
 */
#include "models/settings/effective_auto_answer_settings.h"
#include "models/settings/settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

namespace tvy {
namespace {

// One edit to the default document and the outcome of reading it. A case that gives only a name
// and an edit claims that the edited document still reads as the defaults.
struct DocumentCase {
    const char* name;
    std::function<void(Json&)> edit;                     // applied to the default document's JSON
    // The no-op stands in only when a case leaves this member out. A case that writes {} here gets
    // an empty std::function instead, and calling that throws std::bad_function_call, so {}
    // belongs only in cases that set fails.
    std::function<void(Settings&)> expect = [](Settings&) {}; // applied to the default document
    // When true, reading must throw JsonFormatError, and expect is not called.
    bool fails = false;
};

class SettingsDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(SettingsDocumentTest, ReadsLenientlyPerField)
{
    const DocumentCase& c = GetParam();
    // Built afresh for each case, so an edit cannot leak into the next one.
    Json json = Settings::defaultState().toJson();
    c.edit(json);
    // Has to come before c.expect is used: the failing cases pass an empty function there, and the
    // return keeps it from being called.
    if (c.fails) {
        EXPECT_THROW(Settings::fromJson(json), JsonFormatError);
        return;
    }
    // The expectation starts from the same defaults as the JSON, so a case names just the fields
    // that its edit should change, and a change to any other compared field makes it fail too.
    Settings expected = Settings::defaultState();
    c.expect(expected);
    EXPECT_EQ(Settings::fromJson(json), expected);
}

// Each inner pair starts with a string, so the JSON library builds an object here and not an array
// of arrays. Type 0 is the stored number for AudioDeviceType::input.
const Json kDevice = Json{{"id", "alsa:1"}, {"label", "Headset"}, {"type", 0}};

// The cases draw the line between lenient and strict reading: an absent or null field takes its
// default, while a value of the wrong kind, such as "500" for a width or 6.5 for a region, throws.
// The lambda at the end turns each case's name into the test's name, so names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDocumentTest,
    ::testing::Values(
        DocumentCase{"Unchanged", [](Json&) {}},
        DocumentCase{"OptionalPartsMissing",
                     [](Json& j) {
                         // These five parts may be absent altogether and then read as their
                         // defaults. The cases below show that voIPSettings and accountsSettings
                         // may not: without either one the whole document is refused.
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
                         // The part is present but empty, so every one of its fields is missing at
                         // once.
                         j["applicationSettings"] = Json::object();
                         // Covers both ways of having no value: useTurn is an explicit null, and
                         // the other fields of the part are absent. No expectation is given, so
                         // both must end as defaults.
                         j["voIPSettings"] = Json{{"useTurn", nullptr}};
                     }},
        DocumentCase{"UnknownKeysIgnored", [](Json& j) { j["applicationSettings"]["theme"] = 3; j["x"] = 1; }},
        DocumentCase{"LegacyStunTurnMode", [](Json& j) { j["voIPSettings"]["turnMode"] = "stun"; }},
        DocumentCase{"RelayTurnMode", [](Json& j) { j["voIPSettings"]["turnMode"] = "relay"; },
                     [](Settings& s) { s.voIPSettings.turnMode = TurnMode::relay; }},
        DocumentCase{"TurnModeNotText", [](Json& j) { j["voIPSettings"]["turnMode"] = 1; }, {}, true},
        DocumentCase{"OlderTurnCountryId",
                     [](Json& j) {
                         // Removes the newer key so that the document carries the region under the
                         // older name alone; the 6 stored there must then arrive in turnRegionId.
                         j["voIPSettings"].erase("turnRegionId");
                         j["voIPSettings"]["turnCountryId"] = 6;
                     },
                     [](Settings& s) { s.voIPSettings.turnRegionId = 6; }},
        DocumentCase{"TurnRegionIdWins",
                     [](Json& j) {
                         // With both names present the newer one decides: 9 is read and the 6
                         // under the older name is ignored. The two numbers differ so that the
                         // test can tell which was used.
                         j["voIPSettings"]["turnRegionId"] = 9;
                         j["voIPSettings"]["turnCountryId"] = 6;
                     },
                     [](Settings& s) { s.voIPSettings.turnRegionId = 9; }},
        DocumentCase{"FractionalRegion", [](Json& j) { j["voIPSettings"]["turnRegionId"] = 6.5; }, {}, true},
        DocumentCase{"OlderHotkeyFlags",
                     [](Json& j) {
                         // Replacing the whole object also drops isDeclineEndCallEnabled, which
                         // leaves the two older flags to supply it. One of them being true is
                         // enough: false and true give true here, and the next case gives the
                         // decline flag alone.
                         j["hotkeysSettings"] = Json{{"isDeclineCallEnabled", false}, {"isEndCallEnabled", true}};
                     },
                     [](Settings& s) { s.hotkeysSettings.isDeclineEndCallEnabled = true; }},
        DocumentCase{"OlderDeclineFlagAlone",
                     [](Json& j) { j["hotkeysSettings"] = Json{{"isDeclineCallEnabled", true}}; },
                     [](Settings& s) { s.hotkeysSettings.isDeclineEndCallEnabled = true; }},
        DocumentCase{"NewHotkeyFlagWins",
                     [](Json& j) {
                         // A newer flag that is present wins even when it is false, so the older
                         // true must not be merged in. False is also the default, which is why the
                         // case needs no expectation.
                         j["hotkeysSettings"] = Json{{"isDeclineEndCallEnabled", false}, {"isEndCallEnabled", true}};
                     }},
        DocumentCase{"KeyCodeZero", [](Json& j) { j["hotkeysSettings"] = Json{{"acceptCallKeyCode", 0}}; }},
        DocumentCase{"KeyCodeFractional", [](Json& j) { j["hotkeysSettings"]["acceptCallKeyCode"] = 4.5; }, {}, true},
        DocumentCase{"KeyCodeSet", [](Json& j) { j["hotkeysSettings"]["declineEndCallKeyCode"] = 0x70010; },
                     [](Settings& s) { s.hotkeysSettings.declineEndCallKeyCode = 0x70010; }},
        DocumentCase{"IntegerWindowSize",
                     [](Json& j) {
                         // Whole numbers without a fraction are a different JSON number type from
                         // floats, yet must be accepted for these floating-point fields.
                         j["applicationSettings"]["appWidth"] = 500;
                         j["applicationSettings"]["appHeight"] = 800;
                     },
                     [](Settings& s) {
                         // Both sizes differ from the defaults of 400.0 and 710.0, so a reader
                         // that ignored the integers and fell back to defaults would be caught.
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
                         // Leaves out "type" on purpose: the device is still accepted and its type
                         // becomes unknown, as expected below.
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

// Searches the written text for fragments that span neighbouring members, so each also fixes their
// order. The parameterised tests above run under the prefix "Cases/", which keeps them a separate
// suite from the plain tests of the same name.
TEST(SettingsDocumentTest, StoredFormWritesEveryFieldWithFloatsAsFloats)
{
    Settings s = Settings::defaultState();
    // Given a value so that the text shows a written number, 3, as the member right after
    // useCustomTurnRegion.
    s.voIPSettings.turnRegionId = 3;
    s.notificationsAndSoundsSettings.audioInput = AudioDevice{"a", "Mic", AudioDeviceType::input};
    const std::string text = s.toJson().dump();
    // An integer 400 would be dumped as 400 without the fraction, so this fails if the sizes are
    // ever stored as whole numbers.
    EXPECT_NE(text.find(R"("appWidth":400.0,"appHeight":710.0)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("ringtoneVolumeLevel":100.0)"), std::string::npos);
    EXPECT_NE(text.find(R"("turnMode":"all","useCustomTurnRegion":false,"turnRegionId":3)"), std::string::npos);
    // The device's type is written as its number, and an unset device appears as null instead of
    // being left out.
    EXPECT_NE(text.find(R"("audioInput":{"id":"a","label":"Mic","type":0},"audioOutput":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("isVoiceBotPushNotificationEnabled":true)"), std::string::npos);
    EXPECT_EQ(Settings::fromJson(Json::parse(text)), s);
    // Counts the top-level parts, one for each row of kWrittenParts below; adding a part to
    // Settings means changing both.
    EXPECT_EQ(Settings::defaultState().toJson().size(), 11u);
}

// Both forms as they are written, part by part: the stored file and the
// server's copy depend on the members' order and on floats keeping their
// fraction, so these texts are compared to the byte.
struct WrittenPart {
    const char* key;
    const char* stored;
    const char* cloud; // nullptr: the cloud form leaves the part out
};

// Rows stand in the order in which the parts are written, since the test joins them as they come.
// Within a part the two forms may order members differently: the cloud form puts
// useCustomTurnRegion before turnMode, the stored form after it. Many cloud fields are followed by
// their "Values" and "Title" companions, but not all, as autoGainControl and the hotkeys show.
const WrittenPart kWrittenParts[] = {
    {"accountsSettings", R"({"accounts":[]})", R"({"accounts":[]})"},
    {"applicationSettings",
     R"({"alwaysOnTop":true,"lang":"en","appWidth":512.5,"appHeight":710.0,"expandCallView":true})",
     R"({"alwaysOnTop":true,"alwaysOnTopValues":["true","false"],"alwaysOnTopTitle":"Always on top",)"
     R"("lang":"en","langValues":["en","uk","bg","ru","pl"],"langTitle":"Language",)"
     R"("appWidth":512.5,"appWidthValues":null,"appWidthTitle":"App width",)"
     R"("appHeight":710.0,"appHeightValues":null,"appHeightTitle":"App height",)"
     R"("expandCallView":true,"expandCallViewValues":["true","false"],)"
     R"("expandCallViewTitle":"Expand call screen on incoming call"})"},
    {"notificationsAndSoundsSettings",
     R"({"ringtoneVolumeLevel":100.0,"isMessengerPushNotificationEnabled":true,)"
     R"("isMessengerSoundNotificationOnDialogueEnabled":true,"isMessengerSoundNotificationOnMessageEnabled":true,)"
     R"("isCallSoundNotificationEnabled":true,"isVoiceBotPushNotificationEnabled":true,)"
     R"("ringtoneFileName":"ringtone.mp3","audioInput":{"id":"alsa:1","label":"Headset","type":0},)"
     R"("audioOutput":null})",
     R"({"audioInput":{"id":"alsa:1","label":"Headset","type":0},"audioInputValues":null,)"
     R"("audioInputTitle":"Audio input device",)"
     R"("audioOutput":null,"audioOutputValues":null,"audioOutputTitle":"Audio output device",)"
     R"("ringtoneVolumeLevel":100.0,"ringtoneVolumeLevelValues":["0 - 100.0"],)"
     R"("ringtoneVolumeLevelTitle":"Ringtone volume level",)"
     R"("ringtoneFileName":"ringtone.mp3","ringtoneFileNameValues":null,"ringtoneFileNameTitle":"Ringtone file",)"
     R"("isCallSoundNotificationEnabled":true,"isCallSoundNotificationEnabledValues":["true","false"],)"
     R"("isCallSoundNotificationEnabledTitle":"Play a sound when the client answers or ends the call",)"
     R"("isMessengerPushNotificationEnabled":true,"isMessengerPushNotificationEnabledValues":["true","false"],)"
     R"("isMessengerPushNotificationEnabledTitle":"Enable push notification",)"
     R"("isVoiceBotPushNotificationEnabled":true,"isVoiceBotPushNotificationEnabledValues":["true","false"],)"
     R"("isVoiceBotPushNotificationEnabledTitle":"Enable AiVoiceAgent push notification"})"},
    {"vistrelSettings",
     R"({"periodInDays":"7","sessionsLimit":"10","enabledGeneralInfo":true,"enabledTopPagesForPeriod":true,)"
     R"("enabledAllSessionsForPeriod":true})",
     R"({"periodInDays":"7","periodInDaysValues":["1","3","7","14","28","60"],"periodInDaysTitle":"Duration in days",)"
     R"("sessionsLimit":"10","sessionsLimitValues":["5","10","20","25"],"sessionsLimitTitle":"Sessions per period",)"
     R"("enabledGeneralInfo":true,"enabledGeneralInfoValues":["true","false"],)"
     R"("enabledGeneralInfoTitle":"Section \"Summary\"",)"
     R"("enabledTopPagesForPeriod":true,"enabledTopPagesForPeriodValues":["true","false"],)"
     R"("enabledTopPagesForPeriodTitle":"Top 5 pages for period",)"
     R"("enabledAllSessionsForPeriod":true,"enabledAllSessionsForPeriodValues":["true","false"],)"
     R"("enabledAllSessionsForPeriodTitle":"All sessions for the period"})"},
    {"callHistorySettings", R"({"periodInDays":"7","callsLimit":"25"})",
     R"({"periodInDays":"7","periodInDaysValues":["1","3","7","14","28","60"],"periodInDaysTitle":"Days period",)"
     R"("callsLimit":"25","callsLimitValues":["25","50","100"],)"
     R"("callsLimitTitle":"Maximum number of calls per period"})"},
    {"autoAnswerSettings", R"({"isEnabled":false,"delayInSeconds":"2","timeoutBetweenCallsInSeconds":"180"})",
     nullptr},
    {"voIPSettings",
     R"({"declineInbound":true,"acceptCallbackInDnd":false,"userSTUNServer":"","useTurn":false,)"
     R"("turnMode":"relay","useCustomTurnRegion":false,"turnRegionId":6,"autoGainControl":true,)"
     R"("noiseSuppression":true,"echoCancellation":true,"keepConnectionAliveInBackground":false})",
     R"({"declineInbound":true,"declineInboundValues":["true","false"],)"
     R"("declineInboundTitle":"Reject incoming calls while active conversation",)"
     R"("acceptCallbackInDnd":false,"acceptCallbackInDndValues":["true","false"],)"
     R"("acceptCallbackInDndTitle":"Accept callbacks in DND status",)"
     R"("userSTUNServer":"","userSTUNServerValues":null,"userSTUNServerTitle":"STUN server",)"
     R"("useTurn":false,"useTurnValues":["true","false"],"useTurnTitle":"Use TURN",)"
     R"("useCustomTurnRegion":false,"useCustomTurnRegionValues":["true","false"],)"
     R"("useCustomTurnRegionTitle":"Select country manually",)"
     R"("turnMode":"relay","turnModeValues":["all","relay"],"turnModeTitle":"TURN mode",)"
     R"("turnRegionId":6,"turnRegionIdValues":[3,6,9,10],"turnRegionIdTitle":"TURN region",)"
     R"("autoGainControl":true,"noiseSuppression":true,"echoCancellation":true,)"
     R"("keepConnectionAliveInBackground":false,"keepConnectionAliveInBackgroundValues":["true","false"],)"
     R"("keepConnectionAliveInBackgroundTitle":"Keep connection alive in background"})"},
    {"powerDialerSettings", R"({"timeoutBetweenCalls":"60","dialingDuration":"30","isPriority":false})",
     R"({"timeoutBetweenCalls":"60","timeoutBetweenCallsValues":["1","10","30","60","120","180","300"],)"
     R"("timeoutBetweenCallsTitle":"Timeout between calls in seconds",)"
     R"("dialingDuration":"30","dialingDurationValues":["20","30","45"],)"
     R"("dialingDurationTitle":"Dialing duration in seconds",)"
     R"("isPriority":false,"isPriorityValues":["true","false"],)"
     R"("isPriorityTitle":"Reject incoming calls while active Power Dialer"})"},
    {"debugSettings", R"({"registrationServer":""})", nullptr},
    {"mediaSettings", R"({"allowCellular":true})", nullptr},
    {"hotkeysSettings",
     R"({"isAcceptCallEnabled":false,"isDeclineEndCallEnabled":false,"acceptCallKeyCode":458756,)"
     R"("declineEndCallKeyCode":458759})",
     R"({"isAcceptCallEnabled":false,"isDeclineEndCallEnabled":false,"acceptCallKeyCode":458756,)"
     R"("declineEndCallKeyCode":458759})"},
};

TEST(SettingsDocumentTest, BothFormsAreWrittenToTheByte)
{
    // The four changes below must match the table: width 512.5, the alsa:1 input device, relay
    // mode and region 6. Everything else in the rows is the default state.
    Settings s = Settings::defaultState();
    s.applicationSettings.appWidth = 512.5;
    s.notificationsAndSoundsSettings.audioInput = AudioDevice{"alsa:1", "Headset", AudioDeviceType::input};
    s.voIPSettings.turnMode = TurnMode::relay;
    s.voIPSettings.turnRegionId = 6;
    std::string stored = "{";
    std::string cloud = "{";
    for (const WrittenPart& part : kWrittenParts) {
        // The text starts as "{", so a size above 1 means that a part has already been added and a
        // comma is due.
        stored += std::string(stored.size() > 1 ? "," : "") + "\"" + part.key + "\":" + part.stored;
        // The null check must come before the append, because a null pointer cannot be added to a
        // string. The cloud text tests its own length for the comma, so a skipped part leaves no
        // stray one behind.
        if (part.cloud)
            cloud += std::string(cloud.size() > 1 ? "," : "") + "\"" + part.key + "\":" + part.cloud;
    }
    stored += "}";
    cloud += "}";
    // Compares dumped text and not parsed JSON, because the library treats 710 and 710.0 as equal
    // numbers and the lost fraction would go unseen.
    EXPECT_EQ(s.toJson().dump(), stored);
    EXPECT_EQ(s.toCloudJson().dump(), cloud);
    EXPECT_EQ(Settings::fromJson(Json::parse(stored)), s);
}

TEST(SettingsDocumentTest, EqualityAndCopies)
{
    // Also shows that a copy is independent: if b shared its parts with a, the change to b would
    // show in both and they would still compare equal.
    Settings a = Settings::defaultState();
    Settings b = a;
    b.voIPSettings.useCustomTurnRegion = true; // it counts
    EXPECT_NE(a, b);
    EXPECT_NE(a.voIPSettings, b.voIPSettings);

    Settings withDevice = a;
    // The default has no input device, so choosing one must make the two unequal.
    withDevice.notificationsAndSoundsSettings.audioInput = AudioDevice{"a", "Mic", AudioDeviceType::input};
    EXPECT_NE(withDevice, a);
    Settings cleared = withDevice;
    cleared.notificationsAndSoundsSettings.audioInput.reset(); // a chosen device can be cleared again
    EXPECT_EQ(cleared, a);
}

// The local delay and timeout are texts, the managed ones optional numbers. The expected value
// lists the enabled flag, the delay, the timeout, and a last flag that is true when the managed
// settings were the ones used.
struct ResolveCase {
    const char* name;
    AutoAnswerSettings local;
    // nullopt means that there are no managed settings at all, which differs from managed settings
    // that are present but switched off; both cases resolve to the local values.
    std::optional<AutoAnswerManagedSettings> managed;
    EffectiveAutoAnswerSettings expected;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, Resolves)
{
    const auto& c = GetParam();
    EXPECT_EQ(EffectiveAutoAnswerSettings::resolve(c.local, c.managed), c.expected);
}

// Local text that is not a whole number falls back to 2 and 180, so "1.5" gives 180 and not 1,
// while "0" and "-3" are kept as they are. Managed settings count only when enabled, and then
// replace the local ones entirely: local "9" and "9" with managed 0 and 30 give 1 and 30. A
// managed delay that is zero or absent becomes 1, and an absent managed timeout becomes 180.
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
