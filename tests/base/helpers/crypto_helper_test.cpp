/*
 * Checks the digests, timestamps and nonces of crypto_helper against fixed vectors and counts. The
 * fixture installs a FakeClock for the length of a test, and at() sets the wall time the helpers
 * then read. Expectations that depend on the current time therefore need at() first, while the
 * password digests receive their timestamp as an argument.
 */
#include "base/helpers/crypto_helper.h"

#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include <set>

using namespace tvy;
using namespace tvy::crypto_helper;
using namespace std::chrono_literals;

namespace {

class CryptoHelperTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clk); }
    // The global clock points at a member of this fixture, so it must be reset before the fixture
    // is destroyed.
    void TearDown() override { setClock(nullptr); }
    void at(std::chrono::milliseconds sinceEpoch) { clk.setSystemTime(SystemTime(sinceEpoch)); }
    FakeClock clk;
};

TEST_F(CryptoHelperTest, DigestVectors)
{
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");

    // login:realm:password, in this order; swapping login and realm differs.
    EXPECT_EQ(getSIPEncodedPassword("alice", "s3cret", "kelvora.test", "1700000000"),
              "3ceca1d067f8a297e70382fa074317de5ab064a154e79298adf423276a47bb9d");
    EXPECT_EQ(getSIPEncodedPassword("kelvora.test", "s3cret", "alice", "1700000000"),
              "543698e0aaf3956f55b7e10cdb4b90b3b1233927e5d2ed57ff69e2badf6dcac8");
    EXPECT_EQ(getPAEncodedPassword("s3cret", "1700000000"),
              "3ed7ff80f324e7cff6bbb180a989c574fb584eb76d31993cecce41db216a654f");
    EXPECT_EQ(getPAEncodedPassword("пароль", "1"), "cbdeea365a5282c05c082269d56297909eccedb22fc8d4437760567f1c074612");

    at(1700000000123ms);
    // 1700000000 is 80,000 seconds past a UTC midnight, so the day starts at 1699920000; the 123
    // ms drop out.
    EXPECT_EQ(getCurrentDayTimestamp(), 1699920000);
    EXPECT_EQ(getMediaFileHash("media-1", "msg-9"), "af8dc38167c60457b305b413ca67eaa3a7b26377c3c6c21f2ed406c4339d7922");
}

TEST_F(CryptoHelperTest, TimestampRoundsToTheNearestSecond)
{
    // The two times differ by 1 ms around the half second: 499 ms rounds down and 500 ms rounds
    // up.
    at(1700000000499ms);
    EXPECT_EQ(getTimestamp(), "1700000000");
    at(1700000000500ms);
    EXPECT_EQ(getTimestamp(), "1700000001");
}

TEST_F(CryptoHelperTest, NonceHas32CharactersOfTheAlphabet)
{
    EXPECT_EQ(kNonceAlphabet.size(), 64u);
    EXPECT_EQ(kNonceAlphabet.find('W'), std::string_view::npos);
    std::set<std::string> seen;
    std::set<char> used;
    for (int i = 0; i < 200; ++i) {
        const std::string n = getNonce();
        ASSERT_EQ(n.size(), 32u);
        for (char c : n) {
            ASSERT_NE(kNonceAlphabet.find(c), std::string_view::npos) << c;
            used.insert(c);
        }
        seen.insert(n);
    }
    // With 32 characters from an alphabet of 64, a repeat among 200 nonces is practically
    // impossible unless the generator is broken.
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(used.size(), 64u); // 6,400 draws reach every character
}

} // namespace
