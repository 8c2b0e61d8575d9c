// The sign-in page in the agent's language: with Polish stored, a password
// too short is refused under its field in Polish, and a sign-in that cannot
// reach the platform tells so in Polish; the right password then signs in.
// English again at the end, for the cases after this one.
#include "whole_program.h"

namespace tvy::test::program
{

TEST_F(WholeProgram, SignInErrorsReadInTheInterfaceLanguage)
{
    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) { s.applicationSettings.lang = "pl"; });
    ASSERT_NO_FATAL_FAILURE(startToMainPage());

    ASSERT_NO_FATAL_FAILURE(logOut());

    ASSERT_TRUE(clickItem("usernameField"));
    ASSERT_NO_FATAL_FAILURE(typeInto("usernameField", "demo.agent"));
    ASSERT_TRUE(clickItem("passwordField"));
    ASSERT_NO_FATAL_FAILURE(typeInto("passwordField", "Demo-ag"));
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("passwordFieldError") == QString("Hasło jest za krótkie"); }))
        << "the field reads " << telvoy().textOf("passwordFieldError").value_or("nothing").toStdString();

    // A valid but wrong password while the platform cannot be reached.
    ASSERT_NO_FATAL_FAILURE(typeInto("passwordField", "ent-2025"));
    EXPECT_TRUE(waitForItemGone("passwordFieldError")) << "the refusal stayed";
    ASSERT_TRUE(stack().stopPlatform());
    telvoy().skipLog();
    ASSERT_TRUE(desktop().keys({"Return"}));
    const QString offline("Brak połączenia z internetem");
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("messageBarText") == offline; }, 30s))
        << "the bar reads " << telvoy().textOf("messageBarText").value_or("nothing").toStdString();
    ASSERT_TRUE(stack().startPlatform());

    // The right password signs in again.
    ASSERT_NO_FATAL_FAILURE(retype("passwordField", "Demo-agent-2024"));
    ASSERT_TRUE(desktop().keys({"Return"}));
    chooseFirstSipName();

    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) { s.applicationSettings.lang = "en"; });
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
}

} // namespace tvy::test::program
