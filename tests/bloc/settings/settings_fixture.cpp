/*
 * Backs a QML object with a SettingsWorld that start() builds and world_ owns. The methods that
 * script replies, seed the store or read counters dereference world_ directly, so start() has to
 * run before them; screens() and reconnects() alone answer null and 0 until then. Replies are
 * scripted on the current world, so a test sets them up again after another start().
 */
#include "settings_fixture.h"

#include "settings_world.h"

#include <QDir>
#include <QVariant>

struct SettingsFixture::World {
    tvy::test::SettingsWorld w;
};

SettingsFixture::SettingsFixture(QObject* parent) : QObject(parent) { }

// Defaulted here because unique_ptr can delete a World only where the struct is complete.
SettingsFixture::~SettingsFixture() = default;

tvy::SettingsScreens* SettingsFixture::screens() const
{
    return world_ ? &world_->w.screens : nullptr;
}

// The property has no notify signal, so a QML binding does not follow it; tests read it when they
// need it.
int SettingsFixture::reconnects() const
{
    return world_ ? world_->w.reconnects : 0;
}

void SettingsFixture::start()
{
    // The old world is destroyed before the next is built, so the two never exist side by side.
    // The signal comes last, when screens() already returns the new pointer.
    world_.reset();
    world_ = std::make_unique<World>();
    emit reset();
}

void SettingsFixture::holdRegions()
{
    world_->w.f.fake.rpcReply("getTurnRegions", tvy::test::FakePlatform::Reply::never());
}

void SettingsFixture::offerNoRegions()
{
    world_->w.f.fake.rpcResult("getTurnRegions", nlohmann::ordered_json::array());
}

void SettingsFixture::slowSaves(int ms)
{
    world_->w.f.fake.rpcReply(
        "saveSettings", tvy::test::FakePlatform::Reply::ofJson({{"jsonrpc", "2.0"}, {"id", "1"}, {"result", true}})
                            .after(std::chrono::milliseconds(ms)));
}

void SettingsFixture::storeTurn(bool useTurn, bool customRegion)
{
    world_->w.store([&](tvy::Settings& s) {
        s.voIPSettings.useTurn = useTurn;
        s.voIPSettings.useCustomTurnRegion = customRegion;
    });
}

QVariant SettingsFixture::stored(const QString& path) const
{
    const auto json = world_->w.settings.getSettings().toJson();
    const auto* node = &json;
    // Walks one object level per dotted part: "voIPSettings.useTurn" steps into voIPSettings, then
    // useTurn. A missing key or a non-object on the way gives an invalid QVariant.
    for (const QString& key : path.split('.')) {
        if (!node->is_object() || !node->contains(key.toStdString()))
            return {};
        node = &node->at(key.toStdString());
    }
    if (node->is_boolean())
        return node->get<bool>();
    if (node->is_string())
        return QString::fromStdString(node->get<std::string>());
    if (node->is_number_integer())
        return QVariant::fromValue<qint64>(node->get<std::int64_t>());
    // Objects, arrays, nulls and fractional numbers end here as an invalid QVariant.
    return {};
}

int SettingsFixture::calls(const QString& method) const { return int(world_->w.f.fake.rpcCalls(method).size()); }

QString SettingsFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

void SettingsFixture::setDebugLevel(int level)
{
    world_->w.screens.setDebugLevel(level);
}

void SettingsFixture::failPermissionChecks(bool fail)
{
    world_->w.permissions.failChecks = fail;
}

void SettingsFixture::answerExemptionRequests(const QString& result)
{
    using R = tvy::IgnoreBatteryOptimizationsRequestResult;
    // Text other than "granted" or "deferred" counts as unavailable.
    world_->w.permissions.requestResult = result == "granted"    ? R::granted
                                          : result == "deferred" ? R::deferred
                                                                 : R::unavailable;
}

int SettingsFixture::permissionCalls(const QString& what) const
{
    const auto& p = world_->w.permissions;
    if (what == "checks")
        return p.checks;
    if (what == "requests")
        return p.requests;
    if (what == "exemptionRequests")
        return p.exemptionRequests;
    if (what == "settingsVisits")
        return p.settingsVisits;
    // An unknown name gives -1, so a misspelling cannot pass for a count of zero.
    return -1;
}

#include "moc_settings_fixture.cpp"
