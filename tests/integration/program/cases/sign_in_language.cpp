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
    typeInto("demo.agent", "_onUsernameChanged");
    ASSERT_TRUE(clickItem("passwordField"));
    typeInto("Demo-ag", "_onPasswordChanged");
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("passwordFieldError") == QString("Hasło jest za krótkie"); }))
        << "the field reads " << telvoy().textOf("passwordFieldError").value_or("nothing").toStdString();

    // A valid but wrong password while the platform cannot be reached.
    typeInto("ent-2025", "_onPasswordChanged");
    EXPECT_TRUE(waitForItemGone("passwordFieldError")) << "the refusal stayed";
    ASSERT_TRUE(stack().stopPlatform());
    telvoy().skipLog();
    ASSERT_TRUE(desktop().keys({"Return"}));
    ASSERT_TRUE(telvoy().waitForLog({"_onSubmitted"}));
    const QString offline("Brak połączenia z internetem");
    EXPECT_TRUE(spinUntil([&] { return telvoy().textOf("messageBarText") == offline; }, 30s))
        << "the bar reads " << telvoy().textOf("messageBarText").value_or("nothing").toStdString();
    ASSERT_TRUE(stack().startPlatform());

    // The right password signs in again.
    ASSERT_TRUE(clickItem("passwordField"));
    ASSERT_TRUE(desktop().keys({"ctrl+a", "BackSpace"}));
    typeInto("Demo-agent-2024", "_onPasswordChanged");
    ASSERT_TRUE(desktop().keys({"Return"}));
    ASSERT_TRUE(telvoy().waitForLog({"_onSubmitted"}));
    chooseFirstSipName();

    ASSERT_TRUE(telvoy().stop());
    editStoredSettings([](Settings& s) { s.applicationSettings.lang = "en"; });
    ASSERT_NO_FATAL_FAILURE(startToMainPage());
}

} // namespace tvy::test::program
