// The VoIP settings controller against the fake platform: the STUN field's
// validation and storing, the apply button, TURN on and off with its cloud
// save and credential fetch, the region choice, cloud replacements while the
// page is open, the mobile number, and the other two settings pages.
#include "settings_world.h"

#include "support/captured_log.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using Kind = VoIPSettingsBloc::StunError;

// Owns one world and at most one open controller. The controller is declared after the world, so
// it is also destroyed before it.
struct VoIPSettingsTest : ::testing::Test {
    // Call it once per test and after preparing the world, since the controller starts from what
    // is stored then. Tests needing several controllers build and close their own.
    VoIPSettingsBloc& open()
    {
        bloc = makeBloc<VoIPSettingsBloc>(w.deps());
        return *bloc;
    }
    // Runs queued handlers until `done` holds (the fake platform answers
    // over loopback).
    bool until(const std::function<bool()>& done) { return test::spinUntil(done); }
    // One round of event handling, for cases where the expected result is that nothing changes and
    // there is no condition to wait for.
    void settle() { test::processEvents(); }
    // Closing is awaited here, while the repositories in w are still alive; bloc is null in tests
    // that made their own controllers.
    ~VoIPSettingsTest() override
    {
        if (bloc)
            test::await(bloc->close());
    }

    SettingsWorld w;
    std::unique_ptr<VoIPSettingsBloc> bloc;
};

TEST_F(VoIPSettingsTest, StunFieldValidatesEachKeystrokeAndStoresOnlyValidText)
{
    struct Case {
        std::string text;
        Kind error;
    };
    // The order matters, because a refused text must leave the previous valid one stored: after
    // "localhost" the store still holds "stun.example.org:19302". Ports 0 and 65536 lie just
    // outside 1 to 65535. The 254 letters have no dot either, yet report TooLong, so length is
    // judged before format.
    const std::vector<Case> cases = {
        {"", Kind::None},
        {"ab", Kind::TooShort},
        {"stun:1.2.3.4:3478", Kind::None},
        {"stun.example.org", Kind::None},
        {"stun.example.org:19302", Kind::None},
        {"localhost", Kind::WrongFormat},
        {"stun.example.org:0", Kind::WrongFormat},
        {"stun.example.org:65536", Kind::WrongFormat},
        {std::string(254, 'a'), Kind::TooLong},
    };
    auto& b = open();
    std::string lastValid = w.stored().userSTUNServer;
    for (const Case& c : cases) {
        b.editStunServer(QString::fromStdString(c.text));
        // The first text is empty and may equal the field's starting value, so the status leaving
        // Initial proves the edit was handled. In later rounds the status has already left
        // Initial, and the changed text is the proof.
        ASSERT_TRUE(until([&] {
            return b.stunServer().toStdString() == c.text && b.formStatus() != VoIPSettingsBloc::FormStatusKind::Initial;
        })) << c.text;
        EXPECT_EQ(b.stunError(), c.error) << c.text;
        EXPECT_EQ(b.stunServer().toStdString(), c.text);
        const bool valid = c.error == Kind::None;
        EXPECT_EQ(b.formStatus(),
                  valid ? VoIPSettingsBloc::FormStatusKind::Success : VoIPSettingsBloc::FormStatusKind::Canceled)
            << c.text;
        if (valid)
            lastValid = c.text;
        EXPECT_EQ(w.stored().userSTUNServer, lastValid) << "after " << c.text;
    }
}

TEST_F(VoIPSettingsTest, ApplyReconnectsResetsTheFormAndKeepsTheRegionList)
{
    auto& b = open();
    // The region list is loaded first so that the reset done by applying has something it could
    // wrongly empty.
    b.loadTurnCountries();
    ASSERT_TRUE(until([&] { return b.turnCountries().size() == 3; }));
    b.editStunServer("stun.example.org:3478");
    ASSERT_TRUE(until([&] { return b.formStatus() == VoIPSettingsBloc::FormStatusKind::Success; }));

    b.applyChangesNow();
    // The status was Success just before, so its return to Initial shows that the apply has been
    // handled.
    ASSERT_TRUE(until([&] { return b.formStatus() == VoIPSettingsBloc::FormStatusKind::Initial; }));
    EXPECT_EQ(w.reconnects, 1);
    EXPECT_EQ(b.formStatus(), VoIPSettingsBloc::FormStatusKind::Initial);
    EXPECT_EQ(b.stunServer(), "stun.example.org:3478");
    EXPECT_EQ(b.turnCountries().size(), 3) << "the reset emptied the region list";
    EXPECT_FALSE(b.isLoadingCountries());
}

TEST_F(VoIPSettingsTest, TurnOnSavesAndFetchesCredentialsOffClearsThem)
{
    auto& b = open();
    b.setUseTurn(true);
    // The busy flag is still false until the handler starts. Waiting for it to rise first keeps
    // the next wait, for its fall, from passing before any work was done.
    ASSERT_TRUE(until([&] { return b.isRefreshingTurnCredentials(); }));
    EXPECT_TRUE(b.useTurn());
    ASSERT_TRUE(until([&] { return !b.isRefreshingTurnCredentials(); }));
    EXPECT_TRUE(w.stored().useTurn);
    EXPECT_EQ(w.calls("saveSettings"), 1);
    EXPECT_EQ(w.calls("getTurnCreds"), 1);
    EXPECT_TRUE(w.turnCredentials().isRunning());

    // A hand-picked region, then TURN off: all of it goes, nothing is saved.
    b.setUseCustomTurnRegion(true);
    // The flag alone could be read before the second handler starts, so the wait also asks for the
    // second save to have reached the platform.
    ASSERT_TRUE(until([&] { return !b.isRefreshingTurnCredentials() && w.calls("saveSettings") == 2; }));
    // A password is put into the stored user by hand, so that its absence after turning TURN off
    // proves it was cleared.
    User withTurn = *w.users.getUser();
    withTurn.turnPassword = "turn-secret";
    test::await(w.users.setUser(withTurn));
    b.setUseTurn(false);
    ASSERT_TRUE(until([&] { return !b.useTurn(); }));
    EXPECT_FALSE(b.useCustomTurnRegion());
    // With no region stored, the getter reports -1 while the stored turnRegionId is an empty
    // optional.
    EXPECT_EQ(b.shownTurnRegionId(), -1);
    const VoIPSettings off = w.stored();
    EXPECT_FALSE(off.useTurn);
    EXPECT_FALSE(off.useCustomTurnRegion);
    EXPECT_FALSE(off.turnRegionId);
    EXPECT_FALSE(w.users.getUser()->turnPassword);
    EXPECT_FALSE(w.turnCredentials().isRunning());
    EXPECT_EQ(w.calls("saveSettings"), 2);

    // On again: the region is chosen automatically.
    b.setUseTurn(true);
    ASSERT_TRUE(until([&] { return !b.isRefreshingTurnCredentials() && w.calls("saveSettings") == 3; }));
    EXPECT_FALSE(w.stored().useCustomTurnRegion);
    EXPECT_FALSE(b.useCustomTurnRegion());
}

// Runs the three sources of a manual region: with 2 stored, 2 is kept; with nothing stored and the
// list loaded, its first entry, 1, is taken; with neither, the region stays empty.
TEST_F(VoIPSettingsTest, ManualRegionTakesTheStoredOneElseTheFirstElseNone)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> stored;
        bool listLoaded;
        std::optional<std::int64_t> chosen;
    };
    const std::vector<Case> cases = {
        {"stored region", 2, true, 2},
        {"first of the list", std::nullopt, true, 1},
        {"list not arrived", std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each round starts again from TURN on with an automatic region, because the round before
        // left the manual choice in the same store.
        w.store([&](Settings& s) {
            s.voIPSettings.useTurn = true;
            s.voIPSettings.useCustomTurnRegion = false;
            s.voIPSettings.turnRegionId = c.stored;
        });
        // The counts below expect exactly one save and one credential request, so those of the
        // previous round are forgotten first.
        w.f.fake.clearRequests();
        auto b = makeBloc<VoIPSettingsBloc>(w.deps());
        if (c.listLoaded) {
            b->loadTurnCountries();
            ASSERT_TRUE(until([&] { return !b->turnCountries().isEmpty(); })) << c.name;
        }
        b->setUseCustomTurnRegion(true);
        ASSERT_TRUE(until([&] { return w.calls("getTurnCreds") == 1 && !b->isRefreshingTurnCredentials(); })) << c.name;
        EXPECT_TRUE(w.stored().useCustomTurnRegion) << c.name;
        EXPECT_EQ(w.stored().turnRegionId, c.chosen) << c.name;
        const auto saves = w.f.fake.rpcCalls("saveSettings");
        ASSERT_EQ(saves.size(), 1u) << c.name;
        // The saved request must agree with the store: the chosen number, or a JSON null when no
        // region could be chosen.
        const auto& region = saves[0].data["params"]["regionId"];
        if (c.chosen)
            EXPECT_EQ(region, *c.chosen) << c.name;
        else
            EXPECT_TRUE(region.is_null()) << c.name;
        test::await(b->close());
    }
}

TEST_F(VoIPSettingsTest, CloudReplacementRebuildsTheStateAndKeepsTheLoadedList)
{
    auto& b = open();
    b.loadTurnCountries();
    ASSERT_TRUE(until([&] { return b.turnCountries().size() == 3; }));
    // This text has a valid form, so it is stored as soon as it is typed; the replacement below
    // must win over both the field and the store.
    b.editStunServer("typed.but.not.applied");
    ASSERT_TRUE(until([&] { return b.formStatus() == VoIPSettingsBloc::FormStatusKind::Success; }));
    w.store([](Settings& s) {
        s.voIPSettings.userSTUNServer = "stun.cloud.example:3478";
        s.voIPSettings.echoCancellation = false;
    });
    // The test plays the repository's part: the new values are already stored when the signal goes
    // out, so the controller can rebuild its state from them.
    emit w.f.repo->remoteVoIPSettingsChanged();
    ASSERT_TRUE(until([&] { return b.remoteSettingsRevision() == 1; }));
    EXPECT_EQ(b.stunServer(), "stun.cloud.example:3478");
    EXPECT_FALSE(b.echoCancellation());
    EXPECT_EQ(b.formStatus(), VoIPSettingsBloc::FormStatusKind::Initial);
    // The region list is not part of the stored settings, so rebuilding has to carry it over from
    // the old state.
    EXPECT_EQ(b.turnCountries().size(), 3);
}

TEST_F(VoIPSettingsTest, SecondTurnToggleIsDroppedNewerRegionReplacesTheRunningOne)
{
    auto& b = open();
    b.loadTurnCountries();
    ASSERT_TRUE(until([&] { return b.turnCountries().size() == 3; }));
    b.setUseTurn(true);
    // The first toggle must be running before the second is sent, otherwise the test would not
    // exercise the overlap.
    ASSERT_TRUE(until([&] { return b.isRefreshingTurnCredentials(); }));
    b.setUseTurn(false); // while the first still saves: dropped
    ASSERT_TRUE(until([&] { return w.calls("getTurnCreds") == 1 && !b.isRefreshingTurnCredentials(); }));
    EXPECT_TRUE(b.useTurn());
    EXPECT_TRUE(w.stored().useTurn);

    b.chooseTurnRegion(1);
    ASSERT_TRUE(until([&] { return b.isRefreshingTurnCredentials(); }));
    // Sent while region 1 is still being handled. Unlike the on/off switch, the later choice wins,
    // so both the page and the store must end at 2.
    b.chooseTurnRegion(2);
    ASSERT_TRUE(until([&] { return b.shownTurnRegionId() == 2 && !b.isRefreshingTurnCredentials(); }));
    EXPECT_EQ(b.shownTurnRegionId(), 2);
    EXPECT_EQ(w.stored().turnRegionId, 2);
}

TEST_F(VoIPSettingsTest, AudioProcessingIsStoredSavedThenShown)
{
    auto& b = open();
    b.setEchoCancellation(false);
    ASSERT_TRUE(until([&] { return !w.stored().echoCancellation; }));
    // The page shows the new value after the save, so once this wait passes the save request can
    // be counted without another wait.
    ASSERT_TRUE(until([&] { return !b.echoCancellation(); }));
    EXPECT_EQ(w.calls("saveSettings"), 1);
    // The other two audio switches must come through the write unchanged.
    EXPECT_TRUE(w.stored().autoGainControl);
    EXPECT_TRUE(w.stored().noiseSuppression);
}

TEST(VoIPSettingsMobileNumber, CleaningAndValidation)
{
    struct Case {
        std::string input;
        std::string cleaned;
        bool valid;
    };
    // Cleaning drops blanks, brackets and hyphens but keeps the plus, so "+7 (912) 345-67-89"
    // becomes a plus and 11 digits. It neither adds a missing plus nor cuts long input; validation
    // refuses those. Fifteen digits pass and sixteen fail, a leading 0 is refused, and empty
    // counts as valid because it means no number.
    const std::vector<Case> cases = {
        {"+7 (912) 345-67-89", "+79123456789", true},
        {"+1", "+1", false},
        {"79123456789", "79123456789", false},
        {"+09123456789", "+09123456789", false},
        {"+" + std::string(15, '9'), "+" + std::string(15, '9'), true},
        {"+" + std::string(16, '9'), "+" + std::string(16, '9'), false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        const std::string cleaned = VoIPSettingsBloc::cleanedMobileNumber(c.input);
        EXPECT_EQ(cleaned, c.cleaned) << c.input;
        EXPECT_EQ(VoIPSettingsBloc::isMobileNumberValid(cleaned), c.valid) << c.input;
    }
}

// The desktop has no number field: the input is the stored number as it was
// written, so a number stored with blanks is the unsubmitted edit here.
TEST_F(VoIPSettingsTest, SubmittedAndClosingStoreOnlyValidCleanedNumbers)
{
    struct Case {
        std::string stored;
        bool submit;
        std::string after;
        bool invalid;
    };
    // "+0 12" cleans to "+012", which differs from the stored text and is invalid, so submitting
    // marks it. "+1" is invalid too but cleans to itself, equal to what is stored, so it is not
    // marked.
    const std::vector<Case> cases = {
        {"+44 (20) 7946-0958", false, "+442079460958", false}, // closing keeps it cleaned
        {"+0 12", false, "+0 12", false},                      // closing drops it silently
        {"+44 (20) 7946-0958", true, "+442079460958", false},
        {"+0 12", true, "+0 12", true},                        // marked, nothing stored
        {"+1", true, "+1", false},                             // the stored number again: nothing
    };
    for (const Case& c : cases) {
        test::await(w.settings.setMobileNumber(c.stored));
        auto b = makeBloc<VoIPSettingsBloc>(w.deps());
        // If this event were taken up, "+999" would replace the stored number as the input and the
        // expectations below would fail.
        b->add(VoIPSettingsMobileNumberChangedEvent{"+999"}); // the phone editions' edit: nothing here
        if (c.submit) {
            b->add(VoIPSettingsMobileNumberSubmittedEvent{});
            // An invalid number shows as the mark, a valid one as the cleaned text. For "+1" the
            // condition holds from the start, so the settle() below gives its handler time to run.
            ASSERT_TRUE(until([&] { return b->state().isMobileNumberInvalid || b->state().mobileNumber == c.after; }));
        }
        settle();
        EXPECT_EQ(b->state().isMobileNumberInvalid, c.invalid) << c.stored;
        if (c.submit && !c.invalid)
            EXPECT_EQ(b->state().mobileNumber, c.after);
        // Without a submit it is closing that writes the cleaned number, so the store is compared
        // after the close has finished.
        test::await(b->close());
        EXPECT_EQ(w.settings.getMobileNumber(), c.after) << c.stored;
    }
}

TEST_F(VoIPSettingsTest, KeepAliveRefusedIsRevertedAndWarned)
{
    // The refusal has to be set before the event, since the controller asks the call screen while
    // handling it.
    w.callScreen.keeps = false;
    auto& b = open();
    b.add(VoIPSettingsUpdateKeepConnectionAliveInBackgroundEvent{true});
    ASSERT_TRUE(until([&] { return b.state().showServiceStartFailedWarning; }));
    EXPECT_FALSE(b.state().keepConnectionAliveInBackground);
    EXPECT_FALSE(w.stored().keepConnectionAliveInBackground);
    // A refused change must not reach the cloud either, so the refusal has to be known before
    // anything is saved.
    EXPECT_EQ(w.calls("saveSettings"), 0);
}

// ---- the other two pages --------------------------------------------------

TEST(AutoAnswerSettings, FreshValuesAndChoicesStoredWithoutTurningItOn)
{
    SettingsWorld w;
    auto b = makeBloc<AutoAnswerSettingsBloc>(w.settings);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->delayInSeconds(), "2");
    EXPECT_EQ(b->timeoutBetweenCallsInSeconds(), "180");
    // Choosing values while the feature is off must store them and leave the switch off; turning
    // it on is a separate step further down.
    b->chooseDelay("15");
    b->chooseTimeoutBetweenCalls("300");
    ASSERT_TRUE(test::spinUntil([&] { return b->timeoutBetweenCallsInSeconds() == "300" && b->delayInSeconds() == "15"; }));
    const AutoAnswerSettings stored = w.settings.getSettings().autoAnswerSettings;
    EXPECT_FALSE(stored.isEnabled);
    EXPECT_EQ(stored.delayInSeconds, "15");
    EXPECT_EQ(stored.timeoutBetweenCallsInSeconds, "300");
    EXPECT_EQ(b->delayInSeconds(), "15");
    b->setEnabled(true);
    ASSERT_TRUE(test::spinUntil([&] { return b->isEnabled(); }));
    EXPECT_TRUE(w.settings.getSettings().autoAnswerSettings.isEnabled);
    EXPECT_EQ(w.calls("saveSettings"), 0) << "the menu saves, not the page";
    test::await(b->close());
}

TEST(PowerDialerSettings, FreshValuesAndEachChoiceStoredAsText)
{
    SettingsWorld w;
    auto b = makeBloc<PowerDialerSettingsBloc>(w.settings);
    EXPECT_EQ(b->timeoutBetweenCalls(), "60");
    EXPECT_EQ(b->dialingDuration(), "30");
    EXPECT_FALSE(b->isPriority());
    b->chooseDialingDuration("45");
    b->chooseTimeoutBetweenCalls("1");
    b->setPriority(true);
    b->chooseDialingDuration(""); // no choice made: nothing
    ASSERT_TRUE(test::spinUntil([&] { return b->isPriority() && b->timeoutBetweenCalls() == "1"; }));
    const PowerDialerSettings stored = w.settings.getSettings().powerDialerSettings;
    EXPECT_EQ(stored.dialingDuration, "45");
    EXPECT_EQ(stored.timeoutBetweenCalls, "1");
    EXPECT_TRUE(stored.isPriority);
    EXPECT_EQ(b->dialingDuration(), "45");
    EXPECT_TRUE(b->isPriority());
    // As on the auto-answer page, choices go to the local store and cause no cloud save by
    // themselves.
    EXPECT_EQ(w.calls("saveSettings"), 0);
    test::await(b->close());
}

TEST(SettingsScreens, PageControllersCloseWithTheirPage)
{
    SettingsWorld w;
    auto page = std::make_unique<QObject>();
    // The page object is the parent of the controller, and QPointer becomes null by itself when
    // the controller is deleted.
    QPointer<PowerDialerSettingsBloc> bloc = w.screens.createPowerDialerSettings(page.get());
    ASSERT_TRUE(bloc);
    page.reset();
    // Either outcome is accepted: the controller is already deleted, or it still exists but has
    // closed. The null test comes first so a deleted controller is not dereferenced.
    EXPECT_TRUE(test::spinUntil([&] { return bloc.isNull() || bloc->isClosed(); }));
}

} // namespace
} // namespace tvy::test
