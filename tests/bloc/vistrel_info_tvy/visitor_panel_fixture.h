#pragma once

// What a visitor panel stands on, over the fake platform: the insight of the
// caller-lookup repository, the settings, the stored user and the real-time
// event channel's dispatcher (fed frames by hand instead of a WebSocket).

#include "../vistrel_info_crm/crm_panel_fixture.h"
#include "bloc/vistrel_info_tvy/vistrel_info_tvy_bloc.h"
#include "bloc/vistrel_info_tvy/vistrel_info_tvy_bloc_factory.h"
#include "repositories/settings/settings_repository.h"
#include "support/fake_platform/fake_visitors.h"

namespace tvy::test {

struct VisitorPanelFixture {
    VisitorPanelFixture()
        : settingsRepository(*panels.crm.settings), factory(*panels.crm.repository, settingsRepository, panels.events,
                                                              &panels.factory)
    {
        visitors.install(panels.crm.fake);
        await(panels.crm.settings->setSettings(Settings{}));
    }

    void frame(const nlohmann::ordered_json& message) { panels.frame(message); }
    FakePlatform& fake() { return panels.crm.fake; }

    CrmPanelFixture panels;
    FakeVisitors visitors;
    SettingsRepository settingsRepository;
    VistrelInfoTVYBlocFactory factory;
};

} // namespace tvy::test
