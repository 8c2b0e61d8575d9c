/*
 * Checks SIP parsing and serializing, digest authentication and SDP direction handling with
 * literal texts and expected results. Good messages go through parse and often back through
 * serialize and parse again, so what is accepted is also shown to survive being sent on. Bad
 * messages come from one table, each with the status the parser has to report. The helpers build
 * texts with the CRLF line ends SIP needs from literals written with a bare LF, and the
 * well-formed INVITE they give is the base most broken variants start from.
 */
#include "platform/sip/digest.h"
#include "platform/sip/message.h"
#include "platform/sip/sdp.h"

#include <gtest/gtest.h>

using namespace tvy::sip;

namespace {

// Puts a CR before each LF, whatever stands before it. Text that already has CRLF would end up
// with two CRs, so pass it bare LF text once and join finished parts, such as a body, afterwards.
std::string crlf(std::string s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// Already in CRLF form, so it must not go through crlf again. Its size() is then the number of
// bytes really sent, which is what Content-Length has to announce.
const std::string kSdp = crlf("v=0\no=- 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\nm=audio 4000 RTP/AVP 111\na=rtpmap:111 opus/48000/2\n");

// Extra header lines are written with a bare LF, each with its own at the end, and land just
// before Content-Length. An empty cl announces the true body size; any other text is sent as it
// stands, so "999" promises more bytes than the body has.
std::string invite(const std::string& extra = "", const std::string& body = kSdp, const std::string& cl = "")
{
    // The body is joined on outside the crlf call. Inside it, a LF in the body would grow to two
    // bytes after its length had been counted.
    return crlf("INVITE sip:bob@example.org SIP/2.0\n"
                "Via: SIP/2.0/WSS df7jal23ls0d.invalid;branch=z9hG4bKnashds7\n"
                "Max-Forwards: 70\n"
                "To: Bob <sip:bob@example.org>\n"
                "From: \"Alice A\" <sip:alice@example.org>;tag=1928301774\n"
                "Call-ID: a84b4c76e66710\n"
                "CSeq: 314159 INVITE\n"
                "Contact: <sip:alice@df7jal23ls0d.invalid;transport=ws>\n"
                "Content-Type: application/sdp\n" +
                extra + "Content-Length: " + (cl.empty() ? std::to_string(body.size()) : cl) + "\n\n") +
           body;
}

} // namespace

TEST(SipMessage, ParsesRequestWithCompactFormsAndSerializesBack)
{
    // The body "hello" holds no line end, so crlf leaves its five bytes alone and the announced 5
    // stays right. The two custom headers differ in case to show that they count as one name.
    std::string text = crlf("MESSAGE sip:bob@example.org SIP/2.0\n"
                            "v: SIP/2.0/WS a.invalid;branch=z9hG4bK1\n"
                            "f: <sip:alice@example.org>;tag=1\n"
                            "t: <sip:bob@example.org>\n"
                            "i: abc@x\n"
                            "CSeq: 2 MESSAGE\n"
                            "c: text/plain\n"
                            "X-Custom: one\n"
                            "x-custom: two\n"
                            "l: 5\n\nhello");
    auto r = parse(text);
    ASSERT_TRUE(r.ok()) << r.error;
    const Message& m = *r.message;
    EXPECT_EQ(m.method, "MESSAGE");
    EXPECT_EQ(m.headerOr("Call-ID"), "abc@x");
    EXPECT_EQ(m.headerOr("call-id"), "abc@x");
    // Asking by the compact name finds the same header as the full name, in either case, so
    // callers need not know which form came in.
    EXPECT_EQ(m.headerOr("i"), "abc@x");
    EXPECT_EQ(m.headerOr("Content-Type"), "text/plain");
    // Repeated headers keep the order in which they arrived.
    EXPECT_EQ(m.headerValues("X-Custom"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(m.body, "hello");

    // Serialized form uses long names and is parsed to the same message.
    std::string out = m.serialize();
    EXPECT_NE(out.find("Call-ID: abc@x\r\n"), std::string::npos);
    EXPECT_NE(out.find("Content-Length: 5\r\n\r\nhello"), std::string::npos);
    auto again = parse(out);
    ASSERT_TRUE(again.ok()) << again.error;
    // The input used compact names, so it can't be compared with the output. Comparing the second
    // output with the first shows instead that one pass reaches a form that no longer changes.
    EXPECT_EQ(again.message->serialize(), out);
}

// A header is within the line limit as it is written back (its full name,
// ": " and the value), so that whatever is accepted is accepted again in the
// form it is sent on: compact names and a missing blank make no difference.
TEST(SipMessage, HeadersAtTheLineLimitAreTakenAsTheyAreWrittenBack)
{
    // Taken from the default limits, so that the lengths in the table move along if the limit
    // changes.
    const std::size_t limit = Limits{}.maxLineLength;
    struct Case {
        const char* name;
        std::string line;
        bool accepted;
    };
    // "Subject: " is 9 characters, so a value of limit - 9 fills the line exactly when written
    // back. With "s:" and limit - 2 the line read is at the limit, but written back it is 9 +
    // limit - 2, 7 too many. "Subject:" without a blank grows by 1. In the last row the four extra
    // blanks are not counted as written back: 9 + limit - 12 is 3 below the limit.
    const Case cases[] = {
        {"full name, written as read", "Subject: " + std::string(limit - 9, 'a'), true},
        {"compact name, full name at the limit", "s: " + std::string(limit - 9, 'a'), true},
        {"compact name at the limit", "s:" + std::string(limit - 2, 'a'), false},
        {"no blank after the colon at the limit", "Subject:" + std::string(limit - 8, 'a'), false},
        {"blanks around the value at the limit", "Subject:  " + std::string(limit - 12, 'a') + "  ", true},
    };
    for (const auto& c : cases) {
        // The rest of the INVITE is valid, so the one added line decides the outcome.
        auto r = parse(invite(c.line + "\n"));
        ASSERT_EQ(r.ok(), c.accepted) << c.name << ": " << r.error;
        if (!c.accepted) {
            // The text is checked too, so that a refusal for some other reason can't pass for the
            // length check.
            EXPECT_EQ(r.error, "Line Too Long") << c.name;
            continue;
        }
        const std::string once = r.message->serialize();
        auto again = parse(once);
        ASSERT_TRUE(again.ok()) << c.name << ": " << again.error;
        EXPECT_EQ(again.message->serialize(), once) << c.name;
    }
}

TEST(SipMessage, ParsesResponseAndHeaderPieces)
{
    // The nonce and the qop hold commas inside quotes. Cutting the challenge at every comma would
    // tear both values apart.
    std::string text = crlf("SIP/2.0 401 Unauthorized\n"
                            "Via: SIP/2.0/WS a.invalid;branch=z9hG4bK1;received=127.0.0.1;rport=5060\n"
                            "From: <sip:alice@example.org>;tag=1\n"
                            "To: <sip:alice@example.org>;tag=srv\n"
                            "Call-ID: abc\n"
                            "CSeq: 1 REGISTER\n"
                            "WWW-Authenticate: Digest realm=\"example.org\", nonce=\"a,b\", qop=\"auth,auth-int\", algorithm=MD5\n"
                            "Content-Length: 0\n\n");
    auto r = parse(text);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.message->status, 401);
    EXPECT_EQ(r.message->reason, "Unauthorized");
    auto via = parseVia(*r.message->header("Via"));
    ASSERT_TRUE(via);
    EXPECT_EQ(via->transport, "WS");
    EXPECT_EQ(via->branch(), "z9hG4bK1");
    EXPECT_EQ(via->param("rport"), "5060");
    auto ch = parseChallenge(*r.message->header("WWW-Authenticate"));
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->param("nonce"), "a,b");
    EXPECT_EQ(ch->param("qop"), "auth,auth-int");

    // One address with everything at once: a quoted name with escaped quotes, a password, an IPv6
    // host whose colons must not be read as the port's, and parameters on both sides of the
    // closing bracket. Inside the brackets they belong to the URI, after it to the header.
    auto to = parseNameAddr("\"B \\\"x\\\"\" <sip:bob:pw@[::1]:5071;transport=ws?Replaces=a%3Bb>;tag=9");
    ASSERT_TRUE(to);
    EXPECT_EQ(to->displayName, "B \"x\"");
    EXPECT_EQ(to->uri.host, "[::1]");
    EXPECT_EQ(to->uri.port, 5071);
    EXPECT_EQ(to->uri.param("transport"), "ws");
    // The URI's headers stay escaped. Decoding %3B here would put a bare semicolon into the value
    // before anyone has split it.
    EXPECT_EQ(to->uri.headers, "Replaces=a%3Bb");
    EXPECT_EQ(to->tag(), "9");
    auto addrSpec = parseNameAddr("sip:carol@example.org;tag=5");
    ASSERT_TRUE(addrSpec);
    EXPECT_EQ(addrSpec->tag(), "5"); // parameters of an addr-spec belong to the header
    EXPECT_TRUE(addrSpec->uri.params.empty());

    // Of the three commas one is inside a quoted name and must not split; the other two do, with
    // or without a blank after them. That leaves three entries, the quotes kept.
    auto list = splitList("<sip:a@x;lr>, \"C, D\" <sip:b@y>,sip:c@z");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], "\"C, D\" <sip:b@y>");
}

// Shows that the unchanged INVITE is accepted. The rows below that alter it rely on this: their
// refusal then comes from the alteration.
TEST(SipMessage, AcceptsInviteWithSdpAndMatchingContentLength)
{
    auto r = parse(invite());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.message->body, kSdp);
}

// One broken text and the status a caller would answer it with. The name also becomes part of the
// test's name.
struct Malformed {
    const char* name;
    std::string text;
    int status;
};

// Holds nothing of its own; it ties the table's rows to the parameterized test.
class SipMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(SipMalformed, IsRejectedWithStatus)
{
    const auto& c = GetParam();
    auto r = parse(c.text);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.errorStatus, c.status) << c.name << ": " << r.error;
}

// Builds the rows in a function because several need strings put together first. A body that is
// too large gives 413 and an unknown SIP version 505; the other rows expect 400.
std::vector<Malformed> malformedCases()
{
    std::string big(70 * 1024, 'a');
    std::string manyHeaders;
    // The names differ, X-H0 to X-H119, so the number of headers is at fault and not a repeated
    // one.
    for (int i = 0; i < 120; ++i)
        manyHeaders += "X-H" + std::to_string(i) + ": v\n";
    std::string longLine = "X-Long: " + std::string(9000, 'x') + "\n";
    std::string junk = "\x01\x02\xff\xfe\x00garbage\r\n\r\n";
    junk.push_back('\0');
    // The rows for duplicates add a second header to an INVITE that already has one. The folded
    // row uses two pieces of 5000 characters, so the limit has to hold for the joined line. In the
    // row with CSeq 99999999999 the value is all digits but above 4294967295, the largest 32-bit
    // number.
    return {
        {"empty", "", 400},
        {"oversize", invite("", big), 413},
        {"folded first line", crlf("OPTIONS sip:b@x SIP/2.0\n continued\nVia: SIP/2.0/WS h;branch=z9hG4bK1\n\n"), 400},
        {"folded line too long", invite("Subject: " + std::string(5000, 'a') + "\n " + std::string(5000, 'b') + "\n"), 400},
        {"content-length larger than body", invite("", kSdp, "999"), 400},
        {"content-length not a number", invite("", kSdp, "12abc"), 400},
        {"content-length negative", invite("", kSdp, "-1"), 400},
        {"duplicate Call-ID", invite("Call-ID: other\n"), 400},
        {"duplicate CSeq via compact", invite("i: second\n"), 400},
        {"duplicate From", invite("f: <sip:x@y>;tag=2\n"), 400},
        {"too many headers", invite(manyHeaders), 400},
        {"line too long", invite(longLine), 400},
        {"binary junk", junk, 400},
        {"control char in value", invite("Subject: a\x01" "b\n"), 400},
        {"bare LF line endings", "INVITE sip:b@x SIP/2.0\nVia: SIP/2.0/WS h;branch=z9hG4bK1\n\n", 400},
        {"no end of headers", crlf("OPTIONS sip:b@x SIP/2.0\nVia: SIP/2.0/WS h;branch=z9hG4bK1\n"), 400},
        {"not SIP", crlf("OPTIONS sip:b@x HTTP/1.1\n\n"), 400},
        {"other SIP version", crlf("OPTIONS sip:b@x SIP/3.0\n\n"), 505},
        {"bad status code", crlf("SIP/2.0 99 Low\n\n"), 400},
        {"status code too large", crlf("SIP/2.0 700 Weird\n\n"), 400},
        {"method with space", crlf("INV ITE sip:b@x SIP/2.0\n\n"), 400},
        {"missing Call-ID", crlf("OPTIONS sip:b@x SIP/2.0\nVia: SIP/2.0/WS h;branch=z9hG4bK1\nFrom: <sip:a@x>;tag=1\nTo: <sip:b@x>\nCSeq: 1 OPTIONS\n\n"), 400},
        {"CSeq method mismatch", crlf("OPTIONS sip:b@x SIP/2.0\nVia: SIP/2.0/WS h;branch=z9hG4bK1\nFrom: <sip:a@x>;tag=1\nTo: <sip:b@x>\nCall-ID: c\nCSeq: 1 INVITE\n\n"), 400},
        {"CSeq not a number", crlf("OPTIONS sip:b@x SIP/2.0\nVia: SIP/2.0/WS h;branch=z9hG4bK1\nFrom: <sip:a@x>;tag=1\nTo: <sip:b@x>\nCall-ID: c\nCSeq: 99999999999 OPTIONS\n\n"), 400},
        {"bad Via", crlf("OPTIONS sip:b@x SIP/2.0\nVia: HTTP/1.1 h\nFrom: <sip:a@x>;tag=1\nTo: <sip:b@x>\nCall-ID: c\nCSeq: 1 OPTIONS\n\n"), 400},
        {"unterminated quote in From", crlf("OPTIONS sip:b@x SIP/2.0\nVia: SIP/2.0/WS h;branch=z9hG4bK1\nFrom: \"abc <sip:a@x>;tag=1\nTo: <sip:b@x>\nCall-ID: c\nCSeq: 1 OPTIONS\n\n"), 400},
        {"header without colon", invite("Broken header line\n"), 400},
        {"INVITE without Contact", crlf("INVITE sip:b@x SIP/2.0\nVia: SIP/2.0/WS h;branch=z9hG4bK1\nFrom: <sip:a@x>;tag=1\nTo: <sip:b@x>\nCall-ID: c\nCSeq: 1 INVITE\n\n"), 400},
        {"Max-Forwards out of range", invite("Max-Forwards: 900\n"), 400},
    };
}

// The last argument makes each test's name from its row. GoogleTest takes only letters, digits and
// underscores there and wants the names unique, so two rows must not differ in punctuation alone.
// "content-length negative" becomes content_length_negative.
INSTANTIATE_TEST_SUITE_P(Table, SipMalformed, ::testing::ValuesIn(malformedCases()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // The cast matters: isalnum is undefined for a negative char other
                             // than EOF.
                             for (auto& c : n)
                                 if (!std::isalnum((unsigned char)c))
                                     c = '_';
                             return n;
                         });

// An error response has to repeat the request's Via and CSeq, so a failed parse must still hand
// over what it could read.
TEST(SipMessage, MalformedRequestKeepsWhatIdentifiesItsTransaction)
{
    // Two ways to fail: a repeated Call-ID, and a version of 2.1. The lambda runs at once and
    // looks for the version with its CRLF, which stands at the end of the request line; replacing
    // 7 characters leaves that line end in place.
    for (const std::string& text : {invite("Call-ID: dup\n"), [] {
             std::string v = invite();
             v.replace(v.find("SIP/2.0\r\n"), 7, "SIP/2.1");
             return v;
         }()}) {
        auto r = parse(text);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.partial.isRequest);
        EXPECT_EQ(r.partial.method, "INVITE");
        EXPECT_TRUE(r.partial.header("Via"));
        EXPECT_TRUE(r.partial.header("CSeq"));
    }
}

TEST(SipMessage, FoldedHeadersAreOneLineAndBytesPastTheBodyAreCut)
{
    // RFC 3261 7.3.1: a line starting with white space continues the header.
    auto r = parse(invite("Subject: first\n \t second\n\tthird\nX-Empty:\n  tail\n"));
    ASSERT_TRUE(r.ok()) << r.error;
    // The line break and the blanks and tabs around it become a single blank at each fold.
    EXPECT_EQ(r.message->headerOr("Subject"), "first second third");
    // The header's first line has no value at all, and then no blank is left in front of the
    // continued text.
    EXPECT_EQ(r.message->headerOr("X-Empty"), "tail");
    EXPECT_EQ(r.message->headerOr("Call-ID"), "a84b4c76e66710");
    auto again = parse(r.message->serialize());
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.message->headerOr("Subject"), "first second third");

    // One message per frame: what follows the announced body is not another
    // message and goes; a body shorter than announced is refused (table above).
    auto cut = parse(invite("", kSdp + "trailing junk", std::to_string(kSdp.size())));
    ASSERT_TRUE(cut.ok()) << cut.error;
    EXPECT_EQ(cut.message->body, kSdp);
    // After the cut the written Content-Length has to match the shorter body, or this second parse
    // would fail or give another body.
    EXPECT_EQ(parse(cut.message->serialize()).message->body, kSdp);
}

TEST(SipMessage, UnescapesUriParts)
{
    EXPECT_EQ(unescape("%2B7900%20x"), "+7900 x");
    EXPECT_EQ(unescape("%2b%4A"), "+J");
    // A percent sign without two hex digits behind it is kept as text; it is no error. In the next
    // line "zz" is not hex and "%4" is one digit short.
    EXPECT_EQ(unescape("100%"), "100%");
    EXPECT_EQ(unescape("%zz%4"), "%zz%4");
}

// Fixed vectors guard the order in which the parts are hashed. With qop the count and the client
// nonce go into the hash; the second call leaves qop, count and client nonce empty and gets the
// older form built from the nonce alone.
TEST(SipDigest, MatchesKnownVectors)
{
    // RFC 2617 section 3.5 (MD5, qop=auth).
    EXPECT_EQ(digestResponse(DigestAlgorithm::Md5, "Mufasa", "testrealm@host.com", "Circle Of Life", "GET",
                             "/dir/index.html", "dcd98b7102dd2f0e8b11d0f600bfb0c093", "auth", "00000001", "0a4f113b"),
              "6629fae49393a05397450978507c4ef1");
    // SHA-256 without qop (as RFC 7616 builds it).
    EXPECT_EQ(digestResponse(DigestAlgorithm::Sha256, "testuser", "testrealm", "testpass", "GET", "/2061",
                             "1053604145", "", "", ""),
              "9dc55255f1a2537b838311674b621d45346b862a81631bb20e4ce356ef25062d");
}

TEST(SipDigest, ChoosesTheStrongestSupportedChallengeAndAnswersIt)
{
    // Builds an answer with one header per challenge, in the given order. The status picks the
    // header's name: 407 takes the proxy's, any other the server's own.
    auto make = [](int status, std::vector<std::string> challenges) {
        Message m;
        m.isRequest = false;
        m.status = status;
        for (auto& c : challenges)
            m.addHeader(status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate", c);
        return m;
    };
    DigestCredentials cred{"alice", "secret"};
    // RFC 8760: MD5 and SHA-256 offered; SHA-256 is taken.
    auto both = supportedChallenges(make(401, {"Digest realm=\"r\", nonce=\"n1\", qop=\"auth\", algorithm=MD5",
                                               "Digest realm=\"r\", nonce=\"n2\", qop=\"auth\", algorithm=SHA-256",
                                               "Digest realm=\"r\", nonce=\"n3\", algorithm=SHA-512-256"}));
    // The third challenge names an algorithm that is not supported and is dropped. The two left
    // are sorted with SHA-256 first, although MD5 was offered first.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].algorithm, DigestAlgorithm::Sha256);
    EXPECT_EQ(both[0].nonce, "n2");
    // The count 1 is written as eight digits, nc=00000001. The client nonce is passed in, which
    // makes the answer repeatable here.
    auto a = answerChallenge(both[0], cred, "REGISTER", "sip:r", 1, "cn");
    EXPECT_EQ(a.headerName, "Authorization");
    EXPECT_NE(a.headerValue.find("algorithm=SHA-256"), std::string::npos);
    EXPECT_NE(a.headerValue.find("qop=auth, nc=00000001, cnonce=\"cn\""), std::string::npos);
    EXPECT_NE(a.headerValue.find(digestResponse(DigestAlgorithm::Sha256, "alice", "r", "secret", "REGISTER", "sip:r",
                                                "n2", "auth", "00000001", "cn")),
              std::string::npos);

    // Names neither qop nor algorithm, and writes stale in capitals, which must still be read as
    // true.
    auto p = supportedChallenges(make(407, {"Digest realm=\"r\", nonce=\"n2\", opaque=\"o\", stale=TRUE"}));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(p[0].proxy && p[0].stale && !p[0].qopAuth);
    auto pa = answerChallenge(p[0], cred, "INVITE", "sip:b@r", 1, "cn");
    EXPECT_EQ(pa.headerName, "Proxy-Authorization");
    // A qop the server did not offer must not turn up in the answer, while its opaque value goes
    // back unchanged.
    EXPECT_EQ(pa.headerValue.find("qop"), std::string::npos);
    EXPECT_NE(pa.headerValue.find("opaque=\"o\""), std::string::npos);

    // Nothing we can answer.
    EXPECT_TRUE(supportedChallenges(make(401, {"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"",
                                               "Digest realm=\"r\", nonce=\"n\", algorithm=MD5-sess",
                                               "Basic realm=\"r\"", "Digest realm=\"r\""}))
                    .empty());
}

TEST(SipSdp, HoldDirections)
{
    std::string s = crlf("v=0\nm=audio 1 RTP/AVP 0\nc=IN IP4 0.0.0.0\na=sendrecv\na=rtpmap:0 PCMU/8000\n");
    // The old direction has to go as well: with two direction lines left in, the section would
    // contradict itself.
    std::string held = sdp::withDirection(s, "sendonly");
    EXPECT_EQ(sdp::direction(held), "sendonly");
    EXPECT_EQ(held.find("a=sendrecv"), std::string::npos);
    // the attribute follows the section's c= line
    EXPECT_GT(held.find("a=sendonly"), held.find("c=IN"));
    // Without a direction line SDP means sendrecv.
    EXPECT_EQ(sdp::direction(crlf("v=0\nm=audio 1 RTP/AVP 0\n")), "sendrecv");
    // The answer mirrors the offer: what the far side only sends, we only receive. The second
    // argument says that we hold, which takes our receiving away: recvonly becomes inactive, and
    // sendrecv becomes sendonly.
    EXPECT_EQ(sdp::answerDirection("sendonly", false), "recvonly");
    EXPECT_EQ(sdp::answerDirection("sendonly", true), "inactive");
    EXPECT_EQ(sdp::answerDirection("inactive", false), "inactive");
    EXPECT_EQ(sdp::answerDirection("recvonly", false), "sendonly");
    EXPECT_EQ(sdp::answerDirection("sendrecv", true), "sendonly");
    // With both sides holding, neither direction is left.
    EXPECT_EQ(sdp::directionFor(true, true), "inactive");
}
