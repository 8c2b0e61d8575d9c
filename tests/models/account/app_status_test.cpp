/*
 * Checks how AppStatus is read from its own JSON, written back and built from the server's form.
 * The two readers treat bad input differently: fromJson falls back to online(), while
 * customFromServerJson throws JsonFormatError. Timer ends are measured against a fake clock
 * installed through the global setClock, so it has to be installed before the timer checks and
 * taken out again before the local clock dies.
 */
#include "models/account/app_status.h"
#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tvy {
namespace {

TEST(AppStatusTest, FromJson)
{
    struct Case {
        Json in;
        AppStatus expected;
    };
    // Ids 0 to 3 select a built-in status whatever else is stored: id 2 with "oneHour" still gives
    // dnd1d(). Id 7 is custom, with a colour that depends on the timer and the name "Custom" when
    // none is stored. An unknown timer, a negative, fractional, text or missing id, a name that is
    // not text or a non-object all end as online().
    const Case cases[] = {
        {Json{{"id", 0}}, AppStatus::online()},
        {Json{{"id", 1}, {"name", "whatever"}}, AppStatus::dnd1h()},
        {Json{{"id", 2}, {"name", "Stored name"}, {"dndTimerValue", "oneHour"}}, AppStatus::dnd1d()},
        {Json{{"id", 3}}, AppStatus::dnd()},
        {Json{{"id", 7}}, AppStatus{7, "Custom", 0xEB5757, std::nullopt}},
        {Json{{"id", 7}, {"name", "Lunch"}, {"dndTimerValue", "oneHour"}}, AppStatus{7, "Lunch", 0xF2994A,
                                                                                   DndTimerValue::oneHour}},
        {Json{{"id", 8}, {"name", "Training"}, {"dndTimerValue", "oneDay"}},
         AppStatus{8, "Training", 0xF2BD4A, DndTimerValue::oneDay}},
        {Json{{"id", 7}, {"name", "Lunch"}, {"dndTimerValue", "weekly"}}, AppStatus::online()},
        {Json{{"id", -1}, {"name", "x"}}, AppStatus::online()},
        {Json{{"id", "1"}}, AppStatus::online()},
        {Json{{"id", 1.5}}, AppStatus::online()},
        {Json{{"name", "Lunch"}}, AppStatus::online()},
        {Json{{"id", 7}, {"name", 3}}, AppStatus::online()},
        {Json::array({1}), AppStatus::online()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppStatus::fromJson(c.in), c.expected) << c.in.dump();
}

TEST(AppStatusTest, ToJsonAndServerForm)
{
    EXPECT_EQ(AppStatus::online().toJson().dump(), R"({"id":0,"name":"Online","dndTimerValue":null})");
    EXPECT_EQ(AppStatus::fromJson(AppStatus::online().toJson()), AppStatus::online());
    AppStatus lunch = AppStatus::custom(DndTimerValue::unlimited, 9, "Lunch");
    EXPECT_EQ(AppStatus::fromJson(lunch.toJson()), lunch);
    EXPECT_EQ(lunch.regularStatusEquivalent(), AppStatus::dnd());
    EXPECT_EQ(AppStatus::custom(DndTimerValue::oneDay, 9, "x").regularStatusEquivalent(), AppStatus::dnd1d());

    EXPECT_EQ(AppStatus::customFromServerJson(Json{{"id", 11}, {"title", "Break"}, {"dndTimerValue", "oneHour"}}),
              AppStatus::custom(DndTimerValue::oneHour, 11, "Break"));
    EXPECT_THROW(AppStatus::customFromServerJson(Json{{"id", 11}}), JsonFormatError);
    EXPECT_THROW(AppStatus::customFromServerJson(Json{{"id", 11}, {"title", "B"}, {"dndTimerValue", "x"}}),
                 JsonFormatError);

    // Exact equality below needs a clock that does not move between the two reads of the time.
    FakeClock fake;
    setClock(&fake);
    EXPECT_EQ(dndTimerValueUntil(DndTimerValue::oneHour), fake.systemNow() + std::chrono::hours(1));
    EXPECT_EQ(dndTimerValueUntil(DndTimerValue::oneDay), fake.systemNow() + std::chrono::hours(24));
    EXPECT_EQ(dndTimerValueUntil(DndTimerValue::unlimited), std::nullopt);
    setClock(nullptr);

    EXPECT_TRUE(isExternalInitiator(*changeStatusInitiatorFromName("auto")));
    EXPECT_FALSE(isExternalInitiator(*changeStatusInitiatorFromName("app")));
}

} // namespace
} // namespace tvy
