// The local store's cost per operation, encrypted against plain, and the
// settings document's parse. Writes reach the disk in the background; the
// loop lets their completions run now and then, equally for both stores.

#include "base/app_logs.h"
#include "data_providers/store/encrypted_local_storage.h"
#include "data_providers/store/preferences_local_storage.h"
#include "data_providers/store/settings_data_provider.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace tvy {
namespace {

Account sampleAccount(int i)
{
    Account a;
    a.id = 100 + i;
    a.kongAuthKey = "kong-" + std::to_string(i) + "-0123456789abcdef0123456789abcdef";
    a.employeeFio = "Agent Number " + std::to_string(i);
    a.extensionNumber = std::to_string(200 + i);
    a.staffId = i;
    a.userId = 5000 + i;
    a.server = "s" + std::to_string(i);
    a.registrationServer = "sip" + std::to_string(i) + ".example.net";
    a.host = "Project " + std::to_string(i);
    a.departments = {{1, "Sales"}, {2, "Support"}};
    a.sipForTvy = {"agent_" + std::to_string(i), "agent_" + std::to_string(i) + "b"};
    a.turnServers = std::vector<std::string>{"turn:turn1.example.net:3478", "turns:turn2.example.net:5349"};
    a.autoAnswerManagedSettings = AutoAnswerManagedSettings{true, 2, 60};
    return a;
}

// A document as an agent with two project accounts has it.
Settings sampleSettings()
{
    Settings s = Settings::defaultState();
    s.accountsSettings.accounts = {sampleAccount(1), sampleAccount(2)};
    s.notificationsAndSoundsSettings.audioInput = AudioDevice{"alsa_input.usb-headset", "USB Headset", AudioDeviceType::input};
    s.voIPSettings.turnRegionId = 6;
    return s;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<LocalStorage> store;

    explicit Fixture(bool encrypted)
    {
        const std::string folder = dir.path().toStdString();
        std::ofstream(folder + "/machine-id") << "0123456789abcdef0123456789abcdef\n";
        LocalStorageOptions options{folder, {}, folder + "/machine-id"};
        if (encrypted)
            store = std::make_unique<EncryptedLocalStorage>(options);
        else
            store = std::make_unique<PreferencesLocalStorage>(options);
        Task<void> init = store->init();
        while (!init.isDone())
            QCoreApplication::processEvents();
        init.result();
    }
    ~Fixture()
    {
        store->flushNow();
        QCoreApplication::processEvents();
    }
};

Json valueFor(int kind)
{
    switch (kind) {
    case 0: return Json{{"value", "dark"}};
    default: return sampleSettings().toJson();
    }
}

void BM_Get(benchmark::State& state, bool encrypted)
{
    Fixture f(encrypted);
    const Json value = valueFor(int(state.range(0)));
    Task<void> write = f.store->set("entry", value);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.store->get("entry"));
    state.SetLabel(std::to_string(value.dump().size()) + " bytes");
}

void BM_Set(benchmark::State& state, bool encrypted)
{
    Fixture f(encrypted);
    const Json value = valueFor(int(state.range(0)));
    std::size_t n = 0;
    for (auto _ : state) {
        (void)f.store->set("entry", value);
        if (++n % 256 == 0)
            QCoreApplication::processEvents(); // let finished writes release their waiters
    }
    state.SetLabel(std::to_string(value.dump().size()) + " bytes");
}

void BM_PlainGet(benchmark::State& s) { BM_Get(s, false); }
void BM_EncryptedGet(benchmark::State& s) { BM_Get(s, true); }
void BM_PlainSet(benchmark::State& s) { BM_Set(s, false); }
void BM_EncryptedSet(benchmark::State& s) { BM_Set(s, true); }
// 0: a small entry ({"value": "dark"}), 1: the settings document.
BENCHMARK(BM_PlainGet)->Arg(0)->Arg(1);
BENCHMARK(BM_EncryptedGet)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainSet)->Arg(0)->Arg(1);
BENCHMARK(BM_EncryptedSet)->Arg(0)->Arg(1);

void BM_SettingsParse(benchmark::State& state)
{
    const std::string text = sampleSettings().toJson().dump();
    for (auto _ : state)
        benchmark::DoNotOptimize(Settings::fromJson(Json::parse(text)));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_SettingsParse);

void BM_SettingsToJson(benchmark::State& state)
{
    const Settings s = sampleSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.toJson().dump());
}
BENCHMARK(BM_SettingsToJson);

// getSettings on an unchanged store: no decryption, no parse.
void BM_GetSettingsUnchanged(benchmark::State& state)
{
    Fixture f(true);
    SettingsDataProvider provider(*f.store);
    (void)provider.setSettings(sampleSettings());
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.getSettings());
    state.counters["parses"] = provider.parseCount();
}
BENCHMARK(BM_GetSettingsUnchanged);

// The same read when every call has to decrypt and parse.
void BM_GetSettingsUncached(benchmark::State& state)
{
    Fixture f(true);
    (void)f.store->set("settings", sampleSettings().toJson());
    for (auto _ : state)
        benchmark::DoNotOptimize(Settings::fromJson(*f.store->get("settings")));
}
BENCHMARK(BM_GetSettingsUncached);

} // namespace
} // namespace tvy

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As in a run without debugging: the logger is silent, so the operations'
    // own log lines cost a flag test.
    tvy::Task<void> logs = tvy::AppLogs::instance().ensureInitialized();
    while (!logs.isDone())
        QCoreApplication::processEvents();
    logs.result();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
