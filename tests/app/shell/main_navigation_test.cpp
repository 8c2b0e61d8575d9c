#include "ui/navigation/main_navigation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using tvy::ui::MainNavigation;

// A verb returns what the main page answered to that very request: nothing
// when it answered nothing, not an answer left from before, not the answer
// to a request made while it acted, and not a page that is gone already.
TEST(MainNavigation, AVerbReturnsTheAnswerToItsOwnRequest)
{
    QObject engine;
    MainNavigation nav(&engine);
    EXPECT_EQ(nav.callFormOpener(), &engine);
    QObject outer, inner;
    auto gone = std::make_unique<QObject>();

    // No answer; a stray answer outside any request is not the next one's.
    EXPECT_EQ(nav.openEmployeePage("s-1", false, false, false), nullptr);
    nav.opened(&outer);
    EXPECT_EQ(nav.openClientPage(17, false), nullptr);

    // The page the main page pushed while acting on the request.
    auto answer = QObject::connect(&nav, &MainNavigation::clientPageRequested, &nav,
                                   [&](const QVariant& id, bool) { nav.opened(id.toInt() == 17 ? &outer : nullptr); });
    EXPECT_EQ(nav.openClientPage(17, false), &outer);
    EXPECT_EQ(nav.openClientPage(404, false), nullptr);
    QObject::disconnect(answer);

    // A form whose opening opens another page first: each verb its own.
    QObject* innerReturned = nullptr;
    answer = QObject::connect(&nav, &MainNavigation::editContactRequested, &nav,
                              [&](const QString&, const QVariant&, QObject*, const QJSValue&) {
        innerReturned = nav.openEmployeePage("s-2", false, false, false);
        nav.opened(&outer);
    });
    auto answerInner = QObject::connect(&nav, &MainNavigation::employeePageRequested, &nav,
                                        [&](const QString&, bool, bool, bool, const QJSValue&) { nav.opened(&inner); });
    EXPECT_EQ(nav.openEditContactPage("7", QVariant(), nullptr), &outer);
    EXPECT_EQ(innerReturned, &inner);
    QObject::disconnect(answer);
    QObject::disconnect(answerInner);

    // A page freed before the verb returns is not handed out.
    answer = QObject::connect(&nav, &MainNavigation::addToClientRequested, &nav,
                              [&](const QString&, const QString&, QObject*, const QJSValue&) {
        nav.opened(gone.get());
        gone.reset();
    });
    EXPECT_EQ(nav.openAddToClientPage("7", "+380441112233", nullptr), nullptr);
    QObject::disconnect(answer);
}

// Each verb asks by its own signal, with what it was given; a client made
// from nothing is a create request of its own kind that closes the sheet
// below.
TEST(MainNavigation, EachVerbAsksByItsSignal)
{
    MainNavigation nav;
    QSignalSpy create(&nav, &MainNavigation::createContactRequested);
    nav.openCreateContactPage("g-1", "Olena", "+380441112233", &nav, false);
    nav.openCreateContactPage("g-2", "", "103", nullptr);
    nav.openNewClientPage(nullptr);
    ASSERT_EQ(create.count(), 3);
    const auto row = [&](int i) {
        const QList<QVariant> a = create.at(i);
        return QStringList{a[0].toString(), a[1].toString(), a[2].toString(), a[3].toBool() ? "new" : "",
                           a[4].toBool() ? "closes" : "", a[5].value<QObject*>() ? "opener" : ""};
    };
    EXPECT_EQ(row(0), (QStringList{"g-1", "Olena", "+380441112233", "", "", "opener"}));
    EXPECT_EQ(row(1), (QStringList{"g-2", "", "103", "", "closes", ""}));
    EXPECT_EQ(row(2), (QStringList{"", "", "", "new", "closes", ""}));

    QSignalSpy call(&nav, &MainNavigation::callRequested), view(&nav, &MainNavigation::callViewRequested);
    QSignalSpy sms(&nav, &MainNavigation::smsRequested), insight(&nav, &MainNavigation::vistrelInfoRequested);
    nav.call("101");
    nav.openCallView("102");
    nav.openSms("g-1", "+380441112233");
    nav.openVistrelInfo("g-1", "+380441112233", "17", "", "x-9");
    ASSERT_EQ(call.count(), 1);
    EXPECT_EQ(call.at(0).at(0).toString(), "101");
    ASSERT_EQ(view.count(), 1);
    EXPECT_EQ(view.at(0).at(0).toString(), "102");
    ASSERT_EQ(sms.count(), 1);
    EXPECT_EQ(sms.at(0).at(1).toString(), "+380441112233");
    ASSERT_EQ(insight.count(), 1);
    EXPECT_EQ(insight.at(0).at(2).toString(), "17");
    EXPECT_EQ(insight.at(0).at(4).toString(), "x-9");
}
