/*
 * Gives QML a handle on a SettingsWorld held through world_, which is empty until start() fills
 * it. Reply scripting, store access and permission counters go straight through world_ and need
 * start() first, while screens() and reconnects() tolerate its absence with null and 0. Each
 * start() swaps the world and then signals reset, so that QML fetches the screens pointer anew.
 */
#include "settings_rig.h"

#include "settings_world.h"

#include <QDir>
#include <QVariant>

struct SettingsRig::World {
    tvy::test::SettingsWorld w;
};

SettingsRig::SettingsRig(QObject* parent) : QObject(parent) { }

// World is complete at this point, which the unique_ptr needs to delete it; the header only
// declares the struct.
SettingsRig::~SettingsRig() = default;

tvy::SettingsScreens* SettingsRig::screens() const
{
    return world_ ? &world_->w.screens : nullptr;
}

int SettingsRig::reconnects() const
{
    return world_ ? world_->w.reconnects : 0;
}

void SettingsRig::start()
{
    // Tears the old world down first, so the new one is not built while it still exists. QML must
    // drop screens pointers from before this call.
    world_.reset();
    world_ = std::make_unique<World>();
    emit reset();
}

void SettingsRig::holdRegions()
{
    world_->w.f.fake.rpcReply("getTurnRegions", tvy::test::FakePlatform::Reply::never());
}

void SettingsRig::offerNoRegions()
{
    world_->w.f.fake.rpcResult("getTurnRegions", nlohmann::ordered_json::array());
}

void SettingsRig::slowSaves(int ms)
{
    // The reply is a successful JSON-RPC result; it is merely late, so a save ends well after the
    // delay.
    world_->w.f.fake.rpcReply(
        "saveSettings", tvy::test::FakePlatform::Reply::ofJson({{"jsonrpc", "2.0"}, {"id", "1"}, {"result", true}})
                            .after(std::chrono::milliseconds(ms)));
}

void SettingsRig::storeTurn(bool useTurn, bool customRegion)
{
    world_->w.store([&](tvy::Settings& s) {
        s.voIPSettings.useTurn = useTurn;
        s.voIPSettings.useCustomTurnRegion = customRegion;
    });
}

QVariant SettingsRig::stored(const QString& path) const
{
    // The document is kept in a local because node points into it during the walk.
    const auto json = world_->w.settings.getSettings().toJson();
    const auto* node = &json;
    // With "voIPSettings.useTurn" the first pass moves node to the voIPSettings object and the
    // second to its boolean. A key that is absent, or a part below a plain value, returns an
    // invalid QVariant.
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
    return {};
}

int SettingsRig::calls(const QString& method) const { return int(world_->w.f.fake.rpcCalls(method).size()); }

QString SettingsRig::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

void SettingsRig::setDebugLevel(int level)
{
    world_->w.screens.setDebugLevel(level);
}

void SettingsRig::failPermissionChecks(bool fail)
{
    world_->w.permissions.failChecks = fail;
}

void SettingsRig::answerExemptionRequests(const QString& result)
{
    using R = tvy::IgnoreBatteryOptimizationsRequestResult;
    // Falls back to unavailable for a text it does not know.
    world_->w.permissions.requestResult = result == "granted"    ? R::granted
                                          : result == "deferred" ? R::deferred
                                                                 : R::unavailable;
}

int SettingsRig::permissionCalls(const QString& what) const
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
    // Tells a misspelt counter name from a counter that stands at 0.
    return -1;
}

#include "moc_settings_rig.cpp"
