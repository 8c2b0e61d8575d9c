/*
 * Checks the form in which settings are sent to the cloud and merged back. Settings become JSON,
 * then Base64 text, and that text goes into the parameters of the save request. The cloud form
 * leaves out some sections, single fields and account secrets, so reading it back gives defaults
 * there, and withCloudFieldsOf has to combine the result with the local settings. Text that cannot
 * be read gives the default settings and an error report instead of an exception.
 */
#include "data_providers/settings/cloud_settings_data_provider.h"
#include "data_providers/store/store_cipher.h"
#include "models/settings/settings.h"
#include "../../data_providers/store/store_test_support.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tvy {
namespace {

// The keys come back in iteration order, so the comparisons below check the order of the written
// fields as well as their names.
std::vector<std::string> keysOf(const Json& j)
{
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Changes only fields that the cloud form carries. The round trip in the first test relies on
// this: a change to a field that is not carried would come back as its default and break the
// equality.
Settings customised()
{
    Settings s = Settings::defaultState();
    s.applicationSettings.lang = "pl";
    s.applicationSettings.appWidth = 512.5;
    s.voIPSettings.turnRegionId = 6;
    s.voIPSettings.turnMode = TurnMode::relay;
    s.notificationsAndSoundsSettings.audioOutput = AudioDevice{"out", "Speakers", AudioDeviceType::output};
    s.hotkeysSettings.isAcceptCallEnabled = true;
    s.powerDialerSettings.dialingDuration = "45";
    return s;
}

TEST(CloudFormTest, RoundTripCarriesTheCloudFieldsOnly)
{
    EXPECT_EQ(Settings::fromBase64(Settings::defaultState().toBase64()), Settings::defaultState());
    EXPECT_EQ(Settings::fromBase64(customised().toBase64()), customised());

    // From here on the local copy also differs in fields the cloud form omits: three whole
    // sections, and two messenger sound flags inside a section that is otherwise carried.
    Settings local = customised();
    local.autoAnswerSettings = {true, "5", "60"};
    local.debugSettings.registrationServer = "sip.test";
    local.mediaSettings.allowCellular = false;
    local.notificationsAndSoundsSettings.isMessengerSoundNotificationOnDialogueEnabled = false;
    local.notificationsAndSoundsSettings.isMessengerSoundNotificationOnMessageEnabled = false;

    Settings cloud = Settings::fromBase64(local.toBase64());
    EXPECT_EQ(cloud.autoAnswerSettings, AutoAnswerSettings::defaultState()); // not carried
    EXPECT_EQ(cloud.mediaSettings, MediaSettings::defaultState());
    EXPECT_TRUE(cloud.notificationsAndSoundsSettings.isMessengerSoundNotificationOnDialogueEnabled);

    // A refresh from the cloud keeps what the cloud form does not carry.
    Settings changedElsewhere = cloud;
    changedElsewhere.applicationSettings.lang = "uk";
    Settings merged = local.withCloudFieldsOf(changedElsewhere);
    // Expected is the local copy with only the language replaced. The cloud copy holds defaults
    // for the omitted fields, and any of them leaking into the merge would break the equality.
    Settings expected = local;
    expected.applicationSettings.lang = "uk";
    EXPECT_EQ(merged, expected);
}

TEST(CloudFormTest, CloudJsonShape)
{
    Json cloud = customised().toCloudJson();
    EXPECT_EQ(keysOf(cloud), (std::vector<std::string>{"accountsSettings", "applicationSettings",
                                                        "notificationsAndSoundsSettings", "vistrelSettings",
                                                        "callHistorySettings", "voIPSettings", "powerDialerSettings",
                                                        "hotkeysSettings"}));
    // A setting is followed by two companions, its allowed values and its title, so five settings
    // give fifteen keys.
    EXPECT_EQ(keysOf(cloud["applicationSettings"]),
              (std::vector<std::string>{"alwaysOnTop", "alwaysOnTopValues", "alwaysOnTopTitle", "lang", "langValues",
                                        "langTitle", "appWidth", "appWidthValues", "appWidthTitle", "appHeight",
                                        "appHeightValues", "appHeightTitle", "expandCallView", "expandCallViewValues",
                                        "expandCallViewTitle"}));
    const Json& voip = cloud["voIPSettings"];
    EXPECT_EQ(voip["turnRegionIdValues"], Json::array({3, 6, 9, 10}));
    EXPECT_EQ(voip["turnMode"], "relay");
    // Not every field has companions: autoGainControl is written as a bare value, without a title
    // or a list of values.
    EXPECT_TRUE(voip.contains("autoGainControl"));
    EXPECT_FALSE(voip.contains("autoGainControlTitle"));
    EXPECT_FALSE(voip.contains("autoGainControlValues"));
    // A continuous range is written as an array holding one descriptive text, unlike the region
    // ids above, which are listed one by one.
    EXPECT_EQ(cloud["notificationsAndSoundsSettings"]["ringtoneVolumeLevelValues"], Json::array({"0 - 100.0"}));
    EXPECT_EQ(cloud["notificationsAndSoundsSettings"]["audioOutput"]["label"], "Speakers");
    EXPECT_FALSE(cloud["notificationsAndSoundsSettings"].contains("isMessengerSoundNotificationOnMessageEnabled"));
    EXPECT_EQ(cloud["vistrelSettings"]["enabledGeneralInfoTitle"], "Section \"Summary\"");
    EXPECT_EQ(cloud["hotkeysSettings"], customised().hotkeysSettings.toJson());
    // The Base64 text decodes to exactly the compact dump of the cloud JSON, so key order and
    // number formatting are part of the stored form.
    EXPECT_EQ(crypto::fromBase64(customised().toBase64()), cloud.dump());
}

TEST(CloudFormTest, AccountsTravelWithoutSecretsAndKeepTheLocalOnes)
{
    Settings local = customised();
    Account a;
    a.id = 1001;
    a.employeeFio = "Agent";
    a.kongAuthKey = "auth-key-Zq8x";
    a.apiToken = "api-token-Pw3r";
    a.turnPassword = "turn-secret-77";
    a.pushTokens = std::map<std::string, std::optional<std::string>>{{"fcm", "push-token-9"}};
    a.userSocialNetworkId = "social-id-4Kd";
    a.intercomUserHash = "intercom-hash-Tt5";
    local.accountsSettings.accounts = {a};

    // Searching the whole dump finds a secret under whatever key it might be written, which
    // checking single fields would miss.
    const std::string sent = local.toCloudJson().dump();
    for (const char* secret :
         {"auth-key-Zq8x", "api-token-Pw3r", "turn-secret-77", "push-token-9", "social-id-4Kd", "intercom-hash-Tt5"})
        EXPECT_EQ(sent.find(secret), std::string::npos) << secret;
    EXPECT_EQ(local.toCloudJson()["accountsSettings"]["accounts"][0]["employeeFio"], "Agent");

    // A cloud copy (another computer's, renamed there) keeps this computer's secrets.
    Settings cloud = Settings::fromBase64(local.toBase64());
    cloud.accountsSettings.accounts[0].employeeFio = "Renamed";
    // This account exists only in the cloud copy. The merge must add it, and with no local
    // counterpart to take secrets from, its kongAuthKey stays empty.
    Account other;
    other.id = 2002;
    cloud.accountsSettings.accounts.push_back(other);
    Settings merged = local.withCloudFieldsOf(cloud);
    ASSERT_EQ(merged.accountsSettings.accounts.size(), 2u);
    const Account& m = merged.accountsSettings.accounts[0];
    EXPECT_EQ(m.employeeFio, "Renamed");
    // The cloud copy was read from text without secrets, so these values can only have come from
    // the local account.
    EXPECT_EQ(m.kongAuthKey, a.kongAuthKey);
    EXPECT_EQ(m.apiToken, a.apiToken);
    EXPECT_EQ(m.turnPassword, a.turnPassword);
    EXPECT_EQ(m.pushTokens, a.pushTokens);
    EXPECT_EQ(m.userSocialNetworkId, a.userSocialNetworkId);
    EXPECT_EQ(m.intercomUserHash, a.intercomUserHash);
    EXPECT_EQ(merged.accountsSettings.accounts[1].kongAuthKey, "");
}

TEST(CloudFormTest, MalformedBase64GivesTheDefaultsAndIsLogged)
{
    // The inputs fail at different stages: invalid Base64, JSON that is not an object, a byte that
    // is not valid UTF-8, and a well-formed object whose content still cannot be read as settings.
    const std::string notAnObject = crypto::toBase64("[1]");
    const std::string badUtf8 = crypto::toBase64("{\"accountsSettings\":\"\xff\"}");
    const std::string failingDocument = crypto::toBase64(R"({"accountsSettings":{"accounts":[]}})");
    for (const std::string& text : {std::string(""), std::string("%%%"), notAnObject, badUtf8, failingDocument}) {
        test::RecordingReporter reporter;
        EXPECT_EQ(Settings::fromBase64(text), Settings::defaultState()) << text;
        EXPECT_FALSE(Settings::tryFromBase64(text).has_value());
        // Each of the two calls above reports one error. The reporter is created anew for every
        // input, so the count starts from zero.
        EXPECT_EQ(reporter.errors.size(), 2u) << text;
    }
    test::RecordingReporter reporter;
    // Having no text at all is a normal case, unlike an empty text: it gives the defaults and
    // reports nothing.
    EXPECT_EQ(Settings::fromBase64(std::nullopt), Settings::defaultState());
    EXPECT_TRUE(reporter.errors.empty());
}

TEST(CloudFormTest, SaveSettingsParameters)
{
    Settings s = customised(); // stored region 6
    // Without an explicit region the request takes the stored one, 6.
    Json params = CloudSettingsDataProvider::saveSettingsParams("agent", s, std::nullopt, "2.3.4");
    EXPECT_EQ(keysOf(params),
              (std::vector<std::string>{"login", "platform", "settings", "lang", "regionId", "appVersion"}));
    EXPECT_EQ(params["login"], "agent");
    EXPECT_EQ(params["platform"], "windows");
    EXPECT_EQ(params["lang"], "pl");
    EXPECT_EQ(params["regionId"], 6);
    EXPECT_EQ(params["appVersion"], "2.3.4");
    EXPECT_EQ(Settings::fromBase64(params["settings"].get<std::string>()), s);

    // An explicit region changes only the regionId parameter. The settings text in the same
    // request still holds the stored 6, so the override is not saved as a preference.
    Json override9 = CloudSettingsDataProvider::saveSettingsParams("agent", s, 9, "2.3.4");
    EXPECT_EQ(override9["regionId"], 9);
    EXPECT_EQ(Settings::fromBase64(override9["settings"].get<std::string>()).voIPSettings.turnRegionId, 6);

    // With neither an explicit nor a stored region, regionId is null and not some default number.
    Json none = CloudSettingsDataProvider::saveSettingsParams("agent", Settings::defaultState(), std::nullopt, "1");
    EXPECT_TRUE(none["regionId"].is_null());
}

} // namespace
} // namespace tvy
