/*
 * Puts links through the parser tryGetDeepLinkParamFromUri by itself, then through the shared
 * AppDeepLinking object. A link enters by setInitialLink() followed by ensureInitialized(), by
 * onLink(), or as a number through onNativeMethodCall(). It leaves as a dialerNumber signal, a
 * listen-in question or calls to registered handlers, depending on its scheme. Spies and handlers
 * are attached before the links they are meant to observe. The object is shared by the whole
 * process, so the fixture resets it around each test.
 */
#include "app/shell/app_deep_linking.h"
#include "support/captured_log.h"
#include "support/event_loop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tvy;

TEST(DeepLinkExtraction, Table)
{
    // Each row pairs a link with the dial string expected from it, or nullopt when it must be
    // refused. Escapes are decoded and separators dropped, so "+1%20(234)%2056-7" gives
    // "+1234567". Very short results are refused: "7" and "+12" fail while "ab" and "+123" pass.
    // Text that does not hold up as an address is not rejected but reduced like a plain name,
    // losing ":" and "@", so "sip:a>b@x" becomes "sipabx". An escaped ";" cuts off parameters just
    // as a plain one does.
    const std::vector<std::pair<QString, std::optional<std::string>>> cases = {
        {"tel:+1 (234) 56-7", "+1234567"},
        {"tel:+1%20(234)%2056-7", "+1234567"},
        {"tel:+12", std::nullopt},
        {"tel:+123", "+123"},
        {"callto:a.b", "ab"},
        {"callto:john_doe", "john_doe"},
        {"kvtel://123", "123"},
        {"kvmsg:380501234567", "380501234567"},
        {"tel:7", std::nullopt},
        {"tel:", std::nullopt},
        {"kvtel://", std::nullopt},
        {"http://example.com/123", std::nullopt},
        {"123", std::nullopt},
        {"", std::nullopt},
        {"TEL:555", "555"},
        // Addresses and service codes reach the dial pad as they are.
        {"callto:sip:alice@pbx.example.com", "sip:alice@pbx.example.com"},
        {"callto:SIP:alice@pbx.example.com:5061;transport=tls", "sip:alice@pbx.example.com:5061"},
        {"callto:sips:pbx.example.com", "sips:pbx.example.com"},
        {"callto:alice@pbx.example.com", "alice@pbx.example.com"},
        {"tel:*21*123%23", "*21*123#"},
        {"tel:*100#", "*100"}, // an unescaped "#" starts the fragment
        {"kvtel:%2A%2331%23", "*#31#"},
        {"tel:*", std::nullopt},
        // Nothing that could end a header or the request's URI passes as an address.
        {"callto:sip:a%3Eb@x", "sipabx"},
        {"callto:sip:a@x%0D%0AVia:evil", "sipaxViaevil"},
        {"callto:sip:a@x\"y", "sipaxy"},
        // Parameters are no part of what is dialled: neither a number's
        // (whose digits would join it) nor an address's, which would steer
        // the call elsewhere (maddr) or over another transport.
        {"tel:+380441234567;ext=12", "+380441234567"},
        {"tel:+1234;maddr=10.0.0.1;transport=tcp", "+1234"},
        {"tel:123;phone-context=example.com", "123"},
        {"kvtel://123;transport=tcp", "123"},
        {"callto:john_doe;maddr=evil.example", "john_doe"},
        {"tel:*21*123%23;maddr=evil.example", "*21*123#"},
        {"callto:sip:alice@pbx.example.com;maddr=evil.example;transport=tcp", "sip:alice@pbx.example.com"},
        {"callto:sip:alice@pbx.example.com%3Bmaddr=evil.example", "sip:alice@pbx.example.com"},
        {"callto:sip:+380441234567;phone-context=x;user=phone@pbx.example.com;lr", "sip:+380441234567@pbx.example.com"},
        {"callto:alice;transport=tcp@pbx.example.com", "alice@pbx.example.com"},
        {"callto:sip:a%3Fsubject=x@pbx.example.com", "sipasubjectxpbxexamplecom"},
    };
    // The link is printed on failure because the rows share one expectation.
    for (const auto& [uri, expected] : cases)
        EXPECT_EQ(tryGetDeepLinkParamFromUri(uri), expected) << uri.toStdString();
}

class DeepLinks : public ::testing::Test {
protected:
    // Tests leave handlers behind that capture their own locals by reference, and some rely on
    // starting with no handlers, so the shared object is reset on both sides.
    void SetUp() override { appDeepLinking().reset(); }
    void TearDown() override { appDeepLinking().reset(); }
    AppDeepLinking& links = appDeepLinking();
};

TEST_F(DeepLinks, InitialLinkIsHandledOnceAndBufferedUntilTaken)
{
    links.setInitialLink(QStringLiteral("tel:+1 (234) 56-7"));
    // The spy must be attached before initialisation, since that is when the initial link is
    // dialled.
    QSignalSpy spy(&links, &AppDeepLinking::dialerNumber);
    test::await(links.ensureInitialized());
    ASSERT_EQ(spy.count(), 1);
    // The same link arriving on the stream (the activation that started us)
    // is not dialled again; a later one is.
    links.onLink(QStringLiteral("tel:+1 (234) 56-7"));
    EXPECT_EQ(spy.count(), 1);
    links.onLink(QStringLiteral("tel:+1 (234) 56-7"));
    EXPECT_EQ(spy.count(), 2);
    // Nobody listened: the number waits for the main window, once.
    EXPECT_EQ(links.consumePendingDialerNumber(), std::optional<std::string>("+1234567"));
    // Two dials were signalled above, yet only one number can be taken; taking it leaves nothing
    // for a second caller.
    EXPECT_EQ(links.consumePendingDialerNumber(), std::nullopt);
}

TEST_F(DeepLinks, DialRequestNeedsANumber)
{
    QSignalSpy spy(&links, &AppDeepLinking::dialerNumber);
    // Three requests that must not dial: an empty number, an argument that is a bare string and
    // not a map, and a different method name.
    links.onNativeMethodCall("dial", QVariantMap{{"number", ""}});
    links.onNativeMethodCall("dial", QVariant(QStringLiteral("123")));
    links.onNativeMethodCall("other", QVariantMap{{"number", "123"}});
    EXPECT_EQ(spy.count(), 0);
    // Numbers from the native side are cleaned like those in links, so the spaces disappear.
    links.onNativeMethodCall("dial", QVariantMap{{"number", "+380 50 123"}});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "+38050123");
}

TEST_F(DeepLinks, DialogLinksOfEveryProjectReachTheHandlers)
{
    std::vector<std::pair<std::string, std::string>> calls;
    // Registered ahead of the recording handler, so its exception comes before the call that must
    // still happen.
    links.addDialogHandler([](const std::string&, const std::string&) { throw std::runtime_error("first fails"); });
    auto id = links.addDialogHandler([&](const std::string& p, const std::string& d) { calls.emplace_back(p, d); });
    // Without a dialogId the link is incomplete and is dropped before the handlers.
    links.onLink("kvdialog://open?projectId=7");
    EXPECT_TRUE(calls.empty());
    // another project's link too: the dialog list refuses it with a message
    links.onLink("kvdialog://open?projectId=8&dialogId=42");
    links.onLink("kvdialog://open?projectId=7&dialogId=42");
    ASSERT_EQ(calls.size(), 2u); // the failing handler did not stop the second
    EXPECT_EQ(calls[1], std::make_pair(std::string("7"), std::string("42")));
    links.removeDialogHandler(id);
    // The throwing handler is still registered, so this also shows that its exception does not
    // escape onLink().
    links.onLink("kvdialog://open?projectId=7&dialogId=43");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(DeepLinks, ListenInStartsOnlyAfterTheAgentAgrees)
{
    std::vector<std::string> started;
    QSignalSpy ask(&links, &AppDeepLinking::listenInConfirmationRequested);
    // Signed out, nobody can listen in: the agent is not asked at all.
    links.onLink("kvspy://x?number=101&spyId=s0");
    EXPECT_EQ(ask.count(), 0);
    // An answer with no question open must start nothing, and must not be kept as consent for the
    // s1 request below.
    links.answerListenIn(true);
    links.addVoIPSpyCallHandler([&](const std::string& n, const std::string& spy, const std::optional<std::string>& client) {
        started.push_back(n + "/" + spy + "/" + client.value_or("-"));
    });
    links.onLink("kvspy://x?number=101&spyId=s1");
    ASSERT_EQ(ask.count(), 1);
    EXPECT_TRUE(started.empty());
    // Refusing also discards the request: the later approval starts s2 only.
    links.answerListenIn(false);
    EXPECT_TRUE(started.empty());
    links.onLink("kvspy://x?number=101&spyId=s2&clientId=c9");
    links.answerListenIn(true);
    links.answerListenIn(true); // one answer per request
    EXPECT_EQ(started, std::vector<std::string>{"101/s2/c9"});
    links.onLink("kvspy://x?number=101"); // no spyId
    // Only the s1 and s2 links asked; the one without a spyId added no question.
    EXPECT_EQ(ask.count(), 2);
}

TEST_F(DeepLinks, OauthCodeReachesEveryHandler)
{
    std::vector<std::string> codes;
    auto a = links.addOauthHandler([&](const std::string& c, const std::string& s) { codes.push_back("a" + c + "/" + s); });
    links.addOauthHandler([&](const std::string& c, const std::string& s) { codes.push_back("b" + c + "/" + s); });
    // The state is percent-decoded on the way, so "s%201" arrives as "s 1".
    links.onLink("kelvora-oauth://cb?code=xyz&state=s%201");
    links.removeOauthHandler(a);
    // With the first handler removed only the second hears this. The missing state reaches it as
    // an empty string, while the link after it has no code and reaches nobody.
    links.onLink("kelvora-oauth://cb?code=2");
    links.onLink("kelvora-oauth://cb");
    EXPECT_EQ(codes, (std::vector<std::string>{"axyz/s 1", "bxyz/s 1", "b2/"}));
}

TEST_F(DeepLinks, OverlongLinksAreRefusedWhole)
{
    // At the cap a link still dials; past it no handler and no dial pad hears it.
    const QString padded = "tel:+" + QString(2043, u'1');
    // "tel:+" is 5 characters and 2043 digits follow, which lands exactly on the limit.
    ASSERT_EQ(padded.size(), 2048);
    EXPECT_TRUE(tryGetDeepLinkParamFromUri(padded));
    EXPECT_EQ(tryGetDeepLinkParamFromUri(padded + "1"), std::nullopt);

    QSignalSpy dials(&links, &AppDeepLinking::dialerNumber);
    std::vector<std::string> dialogs;
    links.addDialogHandler([&](const std::string&, const std::string& d) { dialogs.push_back(d); });
    // Without a handler the listen-in question is not asked at all, so the zero expected below
    // would prove nothing about length.
    links.addVoIPSpyCallHandler([](const auto&, const auto&, const auto&) {});
    QSignalSpy listenIn(&links, &AppDeepLinking::listenInConfirmationRequested);
    // An extra parameter of 2103 characters. The links it is added to are otherwise complete, so
    // their length is the only reason to refuse them.
    const QString tail = "&x=" + QString(2100, u'a');
    links.onLink(padded + "1");
    links.onLink("kvdialog://open?projectId=7&dialogId=42" + tail);
    links.onLink("kvspy://x?number=101&spyId=s1" + tail);
    // The limit holds for numbers from the native side too, which do not pass through link parsing
    // as a URI.
    links.onNativeMethodCall("dial", QVariantMap{{"number", QString(3000, u'5')}});
    EXPECT_EQ(dials.count(), 0);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(listenIn.count(), 0);
    // The same spy now sees a dial, so the zeros above come from refusal and not from a dead
    // connection.
    links.onLink(padded);
    EXPECT_EQ(dials.count(), 1);
}

TEST_F(DeepLinks, LogsShowTheSchemeOnly)
{
    // Capturing starts before the first link is set, so both the initial link and the one from the
    // stream are covered.
    test::CapturedLog log;
    links.setInitialLink(QStringLiteral("kelvora-oauth://auth?code=CODE-1&state=STATE-1"));
    test::await(links.ensureInitialized());
    links.onLink("tel:+380501234567");
    log.stop();

    for (const std::string& line : log.lines)
        for (const char* secret : {"CODE-1", "STATE-1", "380501234567"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // This also keeps the loop above honest: with no captured lines it would pass without checking
    // anything.
    EXPECT_TRUE(log.contains("getInitialLink: uri:kelvora-oauth:***"));
}
