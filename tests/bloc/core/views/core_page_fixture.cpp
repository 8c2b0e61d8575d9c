/*
 * Builds the main page's world from a controller, an auto-answer switch and a dialer over fakes,
 * and lets QML tests set what the page shows. start() makes the World and must come before the
 * setters, which use it without a check; the readers cope with its absence. Changes to the
 * controller take two routes: edits of the whole CoreState go through an event, while its parts
 * (realtime, updates, presence, audio) are shown their new state directly. Both routes run the
 * event loop before returning. Cloud saves can be held and then answered by the test.
 */
#include "core_page_fixture.h"

#include "bloc/core/auto_answer_switch.h"
#include "bloc/core/core_bloc.h"
#include "bloc/core/core_page_scope.h"
#include "bloc/core/voip_state_view.h"
#include "bloc/dialer/dialer_bloc.h"
#include "bloc/voip/voip_state.h"
#include "ui/navigation/main_navigation.h"
#include "platform/async/completer.h"
#include "../core_bloc_fakes.h"
#include "support/event_loop.h"

#include <QDir>

#include <optional>

using namespace tvy;
using namespace tvy::test;

namespace {

// A whole new state, as the test sets it.
struct PutState {
    CoreState state;
};

// The controller with a door for the test to set its state.
class ViewCoreBloc : public CoreBloc {
public:
    ViewCoreBloc(CoreBlocDeps deps, EventsListenerRegistrar& events) : CoreBloc(std::move(deps), events)
    {
        on<PutState>([](const PutState& e, Emitter<CoreState>& emitter) { emitter(e.state); });
    }
    void put(CoreState next)
    {
        add(PutState{std::move(next)});
        // Runs the loop so the queued event is handled before returning; otherwise the next edit
        // could start from the old state and lose this one.
        processEvents();
    }
};

// The settings document in memory; the cloud answers at once or, while held,
// when the test says so.
struct FakeStore : AutoAnswerStore {
    Settings value;
    bool answer = true;
    // Engaged while saves are held; a save that starts then waits until answerSave().
    std::optional<Completer<void>> gate;
    Settings getSettings() override { return value; }
    Task<void> setSettings(const Settings& s) override
    {
        // The local value changes whatever the cloud later answers, and storedAutoAnswer() reads
        // this one.
        value = s;
        co_return;
    }
    Task<std::optional<bool>> saveSettingsToCloud() override
    {
        // Waits on a copy, because answerSave() moves the gate out and empties the optional before
        // completing it.
        if (gate)
            co_await Completer<void>(*gate);
        // Read after the wait, so a held save returns the answer given at its release.
        co_return answer;
    }
};

// The reasons for absence never arrive from the platform: the test sets
// them in the state, and a load from the drawer's opening does not undo that.
struct HeldUsers : FakeUsers {
    Completer<void> never;
    Task<CustomStatuses> getCustomStatusesCached(std::function<void(const CustomStatuses&)>) override
    {
        // Nothing completes this, so the load stays pending and the return below is not reached.
        co_await Completer<void>(never);
        co_return statuses;
    }
};

// An engine without calls and a messenger without chats.
struct NoCalls : DialerCalls, SmsChats {
    int callCount() const override { return 0; }
    void callTheNumber(const std::string&) override {}
    void sendDtmf(const std::string&) override {}
    void openSmsMessengerDialog(const std::string&, const std::string&) override {}
};

// The main page's scope over the world: the window's controller, the
// engine's line, the auto-answer switch and a navigation nobody answers;
// none of the rest.
struct PageScope : CorePageScope {
    // Borrowed from World, which sets the pointers once the objects exist and declares the scope
    // last so that it is destroyed first.
    CoreBloc* core = nullptr;
    VoIPStateView* line = nullptr;
    AutoAnswerSwitch* autoAnswer = nullptr;
    ui::MainNavigation navigation;
    CoreBloc* coreObject() override { return core; }
    VoIPStateView* voipState() override { return line; }
    AutoAnswerSwitch* autoAnswerObject() override { return autoAnswer; }
    ui::MainNavigation* navigationObject() override { return &navigation; }
};

} // namespace

// Member order matters: the fakes stand before the blocs that use them and so are destroyed after
// them.
struct CorePageFixture::World {
    HeldUsers users;
    FakeEngine engine;
    FakeSettings settings;
    FakeDesktop desktop;
    FakeEvents events;
    // The switch takes shared ownership of the store; the reference below is the same object, for
    // the fixture's direct use.
    std::shared_ptr<FakeStore> storage = std::make_shared<FakeStore>();
    FakeStore& store = *storage;
    std::unique_ptr<ViewCoreBloc> bloc;
    VoIPStateView voip;
    std::unique_ptr<AutoAnswerSwitch> autoAnswer;
    NoCalls noCalls;
    std::unique_ptr<DialerBloc> dialer;
    VoIPState line;
    PageScope scope;

    World()
    {
        User u;
        u.id = 1001;
        u.username = "demo.agent";
        u.employeeFio = "Olena Demo";
        u.extensionNumber = "101";
        u.tvySip = "1001";
        u.host = "demo.example.org";
        u.departments = {{3, "Sales"}};
        users.user = u;
        CoreBlocDeps deps{.users = users, .voip = engine, .settings = settings, .desktop = desktop};
        bloc = makeBloc<ViewCoreBloc>(deps, events);
        autoAnswer = std::make_unique<AutoAnswerSwitch>(storage);
        dialer = makeBloc<DialerBloc>(noCalls, noCalls);
        line.kamailioRegistrationStatus = KamailioRegistrationStatus::registered;
        line.kamailioTransportStatus = KamailioTransportStatus::connected;
        voip.update(line);
        scope.core = bloc.get();
        scope.line = &voip;
        scope.autoAnswer = autoAnswer.get();
    }
    ~World()
    {
        if (bloc && !bloc->isClosed())
            detach(bloc->close());
        if (dialer && !dialer->isClosed())
            detach(dialer->close());
    }
    CoreState state() const { return bloc->state(); }
    void put(const std::function<void(CoreState&)>& change)
    {
        // Edits a copy of the current state and sends it whole, so fields the change does not
        // touch keep their values.
        CoreState s = bloc->state();
        change(s);
        bloc->put(std::move(s));
    }
    // Sets what a part shows, as its events would.
    template <class Part, class Edit>
    static void putIn(Part& part, Edit change)
    {
        // A copy again, since show() takes the part's whole state and not just the edited fields.
        auto s = part.state();
        change(s);
        part.show(std::move(s));
        processEvents();
    }
};

CorePageFixture::CorePageFixture(QObject* parent) : QObject(parent) {}
CorePageFixture::~CorePageFixture() = default;

CoreBloc* CorePageFixture::core() const { return world_ ? world_->bloc.get() : nullptr; }
VoIPStateView* CorePageFixture::voipState() const { return world_ ? &world_->voip : nullptr; }
AutoAnswerSwitch* CorePageFixture::autoAnswer() const { return world_ ? world_->autoAnswer.get() : nullptr; }
DialerBloc* CorePageFixture::dialer() const { return world_ ? world_->dialer.get() : nullptr; }
CorePageScope* CorePageFixture::scope() const { return world_ ? &world_->scope : nullptr; }
bool CorePageFixture::storedAutoAnswer() const { return world_ && world_->store.value.autoAnswerSettings.isEnabled; }
int CorePageFixture::reports() const
{
    // -1 means nothing was reported, 0 that the last report carried no value: a report of 12
    // followed by an empty one gives 0.
    if (!world_ || world_->users.reports.empty())
        return -1;
    return world_->users.reports.back().value_or(0);
}

void CorePageFixture::start()
{
    // The old world goes before the new one is built, so the two never overlap. Pointers read from
    // it earlier are dead from here on.
    world_.reset();
    world_ = std::make_unique<World>();
    // Sent once the new world is complete, so a handler that reads the objects again gets the new
    // ones.
    emit reset();
}

void CorePageFixture::setInternet(bool available)
{
    World::putIn(world_->bloc->realtime(),
                                                  [&](RealtimeState& s) { s.isInternetAvailable = available; });
}

void CorePageFixture::setLang(const QString& lang)
{
    world_->put([&](CoreState& s) { s.lang = lang.toStdString(); });
}

void CorePageFixture::setSeverity(int severity)
{
    World::putIn(world_->bloc->updates(), [&](UpdateState& s) {
        // The number is cast to the enum as it stands, so it must be one of the enum's values.
        s.newVersionSeverity.kind = decltype(s.newVersionSeverity.kind)(severity);
        s.newVersionSeverity.version = "9.9.1";
    });
}

void CorePageFixture::setCustomStatuses(int count)
{
    World::putIn(world_->bloc->presence(), [&](PresenceState& s) {
        // Below zero there is no list at all, which differs from the empty list that 0 gives. A
        // count of 2 gives ids 10 and 11, named Reason 1 and Reason 2.
        if (count < 0) {
            s.customStatuses.reset();
            s.filteredCustomStatuses.reset();
            return;
        }
        std::vector<AppStatus> list;
        for (int i = 0; i < count; ++i)
            list.push_back(AppStatus::custom(DndTimerValue::unlimited, 10 + i, "Reason " + std::to_string(i + 1)));
        s.customStatuses = list;
        s.filteredCustomStatuses = list;
    });
}

void CorePageFixture::setStatus(int id, int customId)
{
    World::putIn(world_->bloc->presence(), [&](PresenceState& s) {
        // An id other than 1, 2 or 3 means online. A customId of 0 or more keeps the chosen
        // status's timer: setStatus(1, 12) gives Reason 12 with the timer of dnd1h.
        const AppStatus fixed = id == 1 ? AppStatus::dnd1h() : id == 2 ? AppStatus::dnd1d() : id == 3 ? AppStatus::dnd()
                                                                                                  : AppStatus::online();
        s.appStatus = customId < 0 ? fixed
                                   : AppStatus::custom(fixed.dndTimerValue, customId, "Reason " + std::to_string(customId));
    });
}

void CorePageFixture::setBadge(int count)
{
    World::putIn(world_->bloc->realtime(), [&](RealtimeState& s) {
        // A count of zero or less removes the entry instead of storing it.
        if (count > 0)
            s.navigationMenuNotifyValues[0] = count;
        else
            s.navigationMenuNotifyValues.erase(0);
    });
}

void CorePageFixture::setUpdate(bool downloading, double progress, const QString& path, bool failed)
{
    World::putIn(world_->bloc->updates(), [&](UpdateState& s) {
        s.isUpdateDownloading = downloading;
        s.updateDownloadProgress = progress;
        s.updateDownloadedFilePath = path.isEmpty() ? std::nullopt : std::optional(path.toStdString());
        s.hasUpdateDownloadError = failed;
    });
}

void CorePageFixture::setDepartments(int count)
{
    world_->put([&](CoreState& s) {
        // Rebuilt from nothing with ids from 1, so 0 leaves the user with no departments, not even
        // the one from the start.
        s.user.departments.clear();
        for (int i = 0; i < count; ++i)
            s.user.departments.push_back({i + 1, "Department " + std::to_string(i + 1)});
    });
}

void CorePageFixture::setManagedAutoAnswer(bool managed)
{
    world_->put([&](CoreState& s) {
        // Unmanaged is an absent value, not a present one with enabled set to false.
        if (managed) {
            AutoAnswerManagedSettings m;
            m.enabled = true;
            s.user.autoAnswerManagedSettings = m;
        } else {
            s.user.autoAnswerManagedSettings.reset();
        }
    });
}

void CorePageFixture::setLine(bool registered, bool transportConnected)
{
    world_->line.kamailioRegistrationStatus =
        registered ? KamailioRegistrationStatus::registered : KamailioRegistrationStatus::failed;
    world_->line.kamailioTransportStatus =
        transportConnected ? KamailioTransportStatus::connected : KamailioTransportStatus::disconnected;
    world_->voip.update(world_->line);
}

void CorePageFixture::setAudioError(bool failed)
{
    World::putIn(world_->bloc->audio(), [&](AudioState& s) { s.mediaDeviceAccessError = failed; });
}

void CorePageFixture::requestClose()
{
    world_->bloc->onWindowClose();
    processEvents();
}

void CorePageFixture::holdSaves(bool hold)
{
    // Dropping the gate does not complete it, so call answerSave() first when a save is waiting.
    if (hold)
        world_->store.gate.emplace();
    else
        world_->store.gate.reset();
}

void CorePageFixture::answerSave(bool ok)
{
    // Set before the gate completes, since the waiting save reads it on resuming. With no gate it
    // is the answer for later saves.
    world_->store.answer = ok;
    if (world_->store.gate) {
        // Taken out before completing, so a save begun by the resumed code is not held in its
        // turn.
        auto gate = std::move(*world_->store.gate);
        world_->store.gate.reset();
        gate.complete();
        processEvents();
    }
}

QString CorePageFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/main-page-%1.png").arg(name);
}

#include "moc_core_page_fixture.cpp"
