#include "app/shell/app_lifecycle.h"
#include "app/shell/app_version.h"
#include "app/shell/app_window_manager.h"
#include "app/shell/desktop_sleep_helper.h"
#include "app/shell/platform_stubs.h"
#include "support/event_loop.h"

#include <QWindow>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace tvy;

TEST(AppVersionTest, TextsFromTheBuild)
{
    auto& v = appVersion();
    v.reset();
    v.setNameAndVersion("Telvoy", "1.2.3");
    v.setAssetSource([](const std::string& name) -> std::optional<std::string> {
        return name == "git.branch" ? " main\n" : "0123456789abcdef\n";
    });
    test::await(v.ensureInitialized());
    // The backend knows the program by the platform it was made for; the
    // SIP User-Agent names the system it runs on.
    EXPECT_EQ(v.fullName(), "windows Telvoy 1.2.3 main 0123456789abcdef");
    EXPECT_EQ(v.sipFullName(), "Linux Telvoy 1.2.3 main 0123456");
    EXPECT_EQ(v.sipUserAgent(), "JsSIP Linux Telvoy 1.2.3 main 0123456");
    EXPECT_EQ(v.asJson().dump(),
              R"({"name":"Telvoy","version":"1.2.3","branch":"main","commit":"0123456789abcdef","platform":"windows"})");

    v.reset();
    v.setAssetSource([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    EXPECT_THROW(test::await(v.ensureInitialized()), std::runtime_error);
    v.reset();
    v.setAssetSource({});
}

TEST(AppLifecycleTest, FailingRecordDoesNotStopTheNext)
{
    int second = 0;
    auto a = std::make_shared<AppLifecycleListener>();
    a->onResumed = [] { throw std::runtime_error("boom"); };
    auto b = std::make_shared<AppLifecycleListener>();
    b->onResumed = [&] { ++second; };
    b->onPaused = [&] { second += 10; };
    appLifecycle().addListener(a);
    appLifecycle().addListener(b);
    appLifecycle().onLifecycleStateChanged(AppLifecycleState::resumed);
    appLifecycle().onLifecycleStateChanged(AppLifecycleState::paused);
    EXPECT_EQ(second, 11);
    EXPECT_FALSE(appLifecycle().isActive());
    appLifecycle().removeListener(a);
    appLifecycle().removeListener(b);
    appLifecycle().onLifecycleStateChanged(AppLifecycleState::resumed);
    EXPECT_EQ(second, 11);
    EXPECT_TRUE(appLifecycle().isResumed());
    appLifecycle().onMemoryPressure(); // reads /proc; must not throw
    EXPECT_TRUE(readMemoryStats().has_value());
}

TEST(AppWindowManagerTest, LimitsTitleAndCloseGuard)
{
    auto& wm = appWindowManager();
    QWindow window;
    wm.setPreventClose(true); // before initialisation: nothing
    EXPECT_FALSE(wm.preventClose());
    test::await(wm.ensureInitialized());
    wm.attachWindow(&window);
    wm.setupWindowSize(100, 2000, false);
    EXPECT_EQ(window.title(), "Telvoy");
    EXPECT_EQ(window.size(), QSize(320, 800));
    EXPECT_TRUE(window.isVisible());
    wm.setupWindowSize(1000, 100, true);
    EXPECT_EQ(window.size(), QSize(600, 568));
    EXPECT_TRUE(window.flags() & Qt::WindowStaysOnTopHint);

    int requests = 0;
    QObject::connect(&wm, &AppWindowManager::closeRequested, [&] { ++requests; });
    wm.setPreventClose(true);
    window.close();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(window.isVisible());
    wm.close(); // the window's own close goes through the guard
    EXPECT_FALSE(window.isVisible());
    wm.setPreventClose(false);

    wm.setThemeMode(AppWindowManager::ThemeMode::dark);
    EXPECT_TRUE(wm.isDark());
    wm.setThemeMode(AppWindowManager::ThemeMode::light);
    EXPECT_FALSE(wm.isDark());
    wm.attachWindow(nullptr);
}

TEST(SleepHelperTest, NoticesReachTheirCallbacks)
{
    int woke = 0, terminated = 0;
    DesktopSleepHelper helper([&] { ++woke; }, [&] { ++terminated; });
    helper.handleNotice("sleep");
    helper.handleNotice("woke_up");
    helper.handleNotice("terminate_app");
    helper.handleNotice("other");
    EXPECT_EQ(woke, 1);
    EXPECT_EQ(terminated, 1);
}

TEST(PlatformStubsTest, DesktopAnswers)
{
    auto& pm = appPermissionsManager();
    const AppPermissions a = test::await(pm.check()).value();
    EXPECT_EQ(a, test::await(pm.check()));
    EXPECT_EQ(a.toJson().dump(),
              R"({"isFullScreenIntentsAllowed":false,"isNotificationsAllowed":false,"isDrawOverlaysAllowed":false,"isRecordAudioAllowed":false,"isContactsAllowed":false})");
    EXPECT_EQ(test::await(pm.request()), std::nullopt);
    EXPECT_FALSE(test::await(pm.isContactsAllowed()));
    EXPECT_EQ(toString(test::await(pm.requestIgnoringBatteryOptimizationsPermission())),
              "IgnoreBatteryOptimizationsRequestResult.unavailable");
    EXPECT_EQ(test::await(appPushManager().getPushToken()), std::nullopt);
    try {
        test::await(Tools::requestUseFullScreen());
        FAIL() << "no failure";
    } catch (const UnimplementedError& e) {
        EXPECT_STREQ(e.what(), "requestUseFullScreen() has not been implemented.");
    }
}
