#include "settings/password.h"

#include <gtest/gtest.h>

namespace {

using settings::IsPasswordVerifier;
using settings::MakePasswordVerifier;
using settings::PasswordLength;
using settings::PasswordMatches;

TEST(Password, VerifierMatchesOnlyTheExactText) {
    const std::string v = MakePasswordVerifier("Sail Away");
    ASSERT_TRUE(IsPasswordVerifier(v));
    EXPECT_EQ(v.rfind("9:$argon2id$", 0), 0u) << v;
    EXPECT_LE(v.size(), 127u);
    EXPECT_EQ(PasswordLength(v), 9);
    EXPECT_TRUE(PasswordMatches(v, "Sail Away"));
    for (const char* wrong : {"sail away", "Sail Awaz", "Sail Away ", "Sail Awa", ""}) {
        EXPECT_FALSE(PasswordMatches(v, wrong)) << wrong;
    }
}

TEST(Password, EmptyPasswordHasNoVerifier) {
    EXPECT_EQ(MakePasswordVerifier(""), "");
    EXPECT_FALSE(IsPasswordVerifier(""));
    EXPECT_EQ(PasswordLength(""), 0);
    EXPECT_FALSE(PasswordMatches("", ""));
}

TEST(Password, VerifiersAreSaltedAndFitTheStoredValue) {
    const std::string longest(127, '~');
    const std::string a = MakePasswordVerifier(longest);
    const std::string b = MakePasswordVerifier(longest);
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 127u);
    EXPECT_EQ(PasswordLength(a), 127);
    EXPECT_TRUE(PasswordMatches(b, longest));
}

TEST(Password, LengthCountsCharactersNotBytes) {
    const std::string japanese = "\xE3\x81\x82\xE3\x81\x84";  // あい
    const std::string v = MakePasswordVerifier(japanese);
    EXPECT_EQ(PasswordLength(v), 2);
    EXPECT_TRUE(PasswordMatches(v, japanese));
}

TEST(Password, MalformedVerifiersAreRejected) {
    const std::string good = MakePasswordVerifier("abc");
    const std::string hash = good.substr(good.find(':') + 1);
    for (const std::string& bad :
         {std::string("abc"), std::string("tfdsfu"), "3" + hash, "0:" + hash, "-3:" + hash,
          "x:" + hash, "3:" + hash.substr(0, hash.size() - 5), "3:$argon2i$" + hash.substr(10),
          "3:" + hash + "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsPasswordVerifier(bad));
        EXPECT_EQ(PasswordLength(bad), 0);
        EXPECT_FALSE(PasswordMatches(bad, "abc"));
    }
}

TEST(Password, WrongLengthInTheVerifierNeverMatches) {
    const std::string good = MakePasswordVerifier("abc");
    const std::string lying = "4" + good.substr(1);
    EXPECT_TRUE(IsPasswordVerifier(lying));
    EXPECT_FALSE(PasswordMatches(lying, "abc"));
}

}  // namespace
