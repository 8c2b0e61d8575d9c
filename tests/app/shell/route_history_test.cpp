#include "ui/navigation/route_history.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using tvy::ui::RouteHistory;

TEST(RouteHistory, TellsPushesPopsAndReplacementsOncePerChange)
{
    RouteHistory& h = tvy::ui::routeHistory();
    h.setRoutes({});
    QSignalSpy changed(&h, &RouteHistory::changed);
    QSignalSpy pushed(&h, &RouteHistory::pushed);
    QSignalSpy popped(&h, &RouteHistory::popped);
    QSignalSpy replaced(&h, &RouteHistory::replaced);

    struct Step {
        QStringList routes;
        const char* notice; // "push", "pop", "replace" or "" (no change)
        QString argument;
    } steps[] = {
        {{"/"}, "push", "/"},
        {{"/login"}, "replace", ""},
        {{"/login", ""}, "push", ""},
        {{"/login", ""}, "", ""},
        {{"/login"}, "pop", ""},
        {{"/core"}, "replace", ""},
        {{}, "pop", "/core"},
    };
    int changes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.routes.join(",").toStdString());
        const int p0 = pushed.count(), q0 = popped.count(), r0 = replaced.count();
        h.setRoutes(s.routes);
        EXPECT_EQ(h.routes(), s.routes);
        EXPECT_EQ(h.current(), s.routes.isEmpty() ? QString() : s.routes.last());
        const std::string notice = s.notice;
        changes += notice.empty() ? 0 : 1;
        EXPECT_EQ(changed.count(), changes);
        EXPECT_EQ(pushed.count() - p0, notice == "push" ? 1 : 0);
        EXPECT_EQ(popped.count() - q0, notice == "pop" ? 1 : 0);
        EXPECT_EQ(replaced.count() - r0, notice == "replace" ? 1 : 0);
        if (notice == "push")
            EXPECT_EQ(pushed.last().value(0).toString(), s.argument);
        if (notice == "pop")
            EXPECT_EQ(popped.last().value(0).toString(), s.argument);
    }
}
