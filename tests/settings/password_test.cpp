/*
 * Exercises password verifiers: text made from a password, against which a typed text is checked
 * later. Most tests make one with NewPasswordVerifier, then look at its form, at the length
 * PasswordLength reads from it, and at the answer of CheckPassword for right, wrong and damaged
 * input. That answer has three values, so a check that could not be carried out is told apart from
 * a wrong password. One test runs the hash in a child process with a capped address space, because
 * the cap must not touch the test program itself.
 */
#include "settings/password.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/text.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer by a macro and Clang through __has_feature, so both are asked;
// the test with little memory skips itself when this is set.
#define CORVANTA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANTA_ASAN 1
#endif
#endif

namespace {

using settings::CheckPassword;
// The longest password, in characters.
constexpr std::size_t kMaxPasswordChars = settings::kMaxTextChars;
using settings::NewPasswordVerifier;
using settings::PasswordCheck;

using settings::IsPasswordVerifier;
using settings::PasswordLength;

// True when `typed` is the password of `verifier`.
bool Matches(std::string_view verifier, std::string_view typed) {
    // CouldNotCheck comes out as false too, so a test that must tell a damaged verifier from a
    // wrong password calls CheckPassword itself.
    return CheckPassword(verifier, typed) == PasswordCheck::Match;
}

TEST(Password, VerifierMatchesOnlyTheExactText) {
    const std::string v = NewPasswordVerifier("Sail Away").value();
    ASSERT_TRUE(IsPasswordVerifier(v));
    // The verifier starts with the password's length in characters and a colon, then the Argon2id
    // hash: "Sail Away" has nine characters. With position 0, rfind can match at the very start
    // alone.
    EXPECT_EQ(v.rfind("9:$argon2id$", 0), 0u) << v;
    EXPECT_LE(v.size(), 127u);
    EXPECT_EQ(PasswordLength(v), 9);
    EXPECT_TRUE(Matches(v, "Sail Away"));
    // "sail away" and "Sail Awaz" keep the length 9, so the hash has to turn them down; the other
    // three already differ in length.
    for (const char* wrong : {"sail away", "Sail Awaz", "Sail Away ", "Sail Awa", ""}) {
        EXPECT_FALSE(Matches(v, wrong)) << wrong;
    }
}

TEST(Password, EmptyPasswordHasNoVerifier) {
    // An optional that holds the empty text, not nullopt: no password is a valid result, not a
    // failure.
    EXPECT_EQ(NewPasswordVerifier(""), "");
    EXPECT_FALSE(IsPasswordVerifier(""));
    EXPECT_EQ(PasswordLength(""), 0);
    EXPECT_FALSE(Matches("", ""));
}

TEST(Password, VerifiersAreSaltedAndFitTheStoredValue) {
    const std::string longest(127, '~');
    const std::string a = NewPasswordVerifier(longest).value();
    const std::string b = NewPasswordVerifier(longest).value();
    // The salt makes two verifiers of one password differ, so comparing verifiers says nothing
    // about the passwords.
    EXPECT_NE(a, b);
    EXPECT_LE(a.size(), 127u);
    EXPECT_EQ(PasswordLength(a), 127);
    EXPECT_TRUE(Matches(b, longest));
}

TEST(Password, LengthCountsCharactersNotBytes) {
    // Two characters of three bytes each: the stored length must be 2, not 6.
    const std::string japanese = "\xE3\x81\x82\xE3\x81\x84";  // あい
    const std::string v = NewPasswordVerifier(japanese).value();
    EXPECT_EQ(PasswordLength(v), 2);
    EXPECT_TRUE(Matches(v, japanese));
}

// Replaces the first `from` in the hash; without one, the result is a marker text instead of a
// hash.
std::string ReplaceCost(std::string hash, const std::string& from, const std::string& to) {
    const auto at = hash.find(from);
    return at == std::string::npos ? "missing " + from : hash.replace(at, from.size(), to);
}

TEST(Password, MalformedVerifiersAreRejected) {
    const std::string good = NewPasswordVerifier("abc").value();
    const std::string hash = good.substr(good.find(':') + 1);
    // The prefixes break the length: no colon, zero, negative, no number, 200 above the limit of
    // 127. The rest break the hash: cut short, another Argon2 type (substr(10) drops
    // "$argon2id$"), text after it, or other costs. m=4194304 would ask for 4 GiB, and t=02 is
    // refused though it names the same number as t=2.
    for (const std::string& bad :
         {std::string("abc"), std::string("tfdsfu"), "3" + hash, "0:" + hash, "-3:" + hash,
          "x:" + hash, "3:" + hash.substr(0, hash.size() - 5), "3:$argon2i$" + hash.substr(10),
          "3:" + hash + "x", "3:" + ReplaceCost(hash, "m=65536", "m=4194304"),
          "3:" + ReplaceCost(hash, "t=2", "t=100"), "3:" + ReplaceCost(hash, "p=1", "p=2"),
          "3:" + ReplaceCost(hash, "t=2", "t=02"), "200:" + hash}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsPasswordVerifier(bad));
        EXPECT_EQ(PasswordLength(bad), 0);
        EXPECT_FALSE(Matches(bad, "abc"));
    }
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(Password, TheLongestPasswordsHaveVerifiersThatFitAndMatch) {
    // One character of one, three and four bytes: 127 of them take 127, 381 and 508 bytes, and the
    // verifier must fit for each.
    for (const std::string& piece :
         {std::string("~"), std::string("\xE3\x81\x82"), std::string("\xF0\x9F\x98\x80")}) {
        const std::string longest = Repeat(piece, kMaxPasswordChars);
        SCOPED_TRACE(longest.size());
        std::string why;
        const auto v = NewPasswordVerifier(longest, &why);
        ASSERT_TRUE(v) << why;
        EXPECT_LE(platform::Utf8Length(*v), 127u);
        EXPECT_EQ(static_cast<std::size_t>(settings::PasswordLength(*v)), kMaxPasswordChars);
        EXPECT_EQ(CheckPassword(*v, longest), PasswordCheck::Match);
        // Equal in length, different in the last character: this would match if the end of a long
        // password were dropped before hashing.
        EXPECT_EQ(CheckPassword(*v, Repeat(piece, kMaxPasswordChars - 1) + "x"),
                  PasswordCheck::NoMatch);
    }
}

TEST(Password, AVerifierThatCannotBeMadeSaysWhyAndIsNotTheEmptyPassword) {
    std::string why = "untouched";
    EXPECT_EQ(NewPasswordVerifier("", &why), std::string());
    EXPECT_EQ(why, "untouched");
    for (const auto& [plain, reason] : std::vector<std::pair<std::string, std::string>>{
             {std::string(kMaxPasswordChars + 1, 'a'), "it is longer than 127 characters."},
             {std::string(10001, 'a'), "it is longer than 127 characters."},
             {"bad \xFF", "it is not valid text."},
         }) {
        // Callers must keep nullopt apart from the empty text, which means that no password is
        // set.
        EXPECT_EQ(NewPasswordVerifier(plain, &why), std::nullopt);
        EXPECT_EQ(why, "The password could not be set: " + reason);
    }
}

TEST(Password, ChecksGiveMatchNoMatchOrCouldNotCheck) {
    const std::string v = *NewPasswordVerifier("abc");
    struct Case {
        std::string verifier;
        std::string typed;
        PasswordCheck expected;
    };
    // "abd" has the stored length and needs the hash, "ab" does not; with "garbage" or no verifier
    // there is nothing to compare with, so the answer is not NoMatch.
    for (const Case& c : std::vector<Case>{
             {v, "abc", PasswordCheck::Match},
             {v, "abd", PasswordCheck::NoMatch},
             {v, "ab", PasswordCheck::NoMatch},
             {v, "", PasswordCheck::NoMatch},
             {"garbage", "abc", PasswordCheck::CouldNotCheck},
             {"", "", PasswordCheck::CouldNotCheck},
         }) {
        SCOPED_TRACE(c.verifier + " / " + c.typed);
        EXPECT_EQ(CheckPassword(c.verifier, c.typed), c.expected);
    }
}

TEST(Password, TheCurrentPasswordIsTheEmptyTextWhenNoneIsSet) {
    using settings::IsCurrentPassword;
    EXPECT_EQ(PasswordLength(""), 0);
    // CheckPassword gives CouldNotCheck for this same pair; IsCurrentPassword takes an empty
    // verifier as "none set".
    EXPECT_EQ(IsCurrentPassword("", ""), PasswordCheck::Match);
    EXPECT_EQ(IsCurrentPassword("", "x"), PasswordCheck::NoMatch);
    const std::string v = *NewPasswordVerifier("\xE3\x81\x82x");
    EXPECT_EQ(PasswordLength(v), 2);
    EXPECT_EQ(IsCurrentPassword(v, "\xE3\x81\x82x"), PasswordCheck::Match);
    EXPECT_EQ(IsCurrentPassword(v, "\xE3\x81\x82y"), PasswordCheck::NoMatch);
    EXPECT_EQ(IsCurrentPassword(v, ""), PasswordCheck::NoMatch);
    EXPECT_EQ(PasswordLength("not a verifier"), 0);
    // A damaged verifier does not count as "none set", so the empty text does not pass.
    EXPECT_EQ(IsCurrentPassword("not a verifier", ""), PasswordCheck::CouldNotCheck);
}

// Runs `body` in a child process whose address space is only a little larger than what it maps
// already, so that the 64 MiB of an Argon2id hash cannot be had. Returns the child's exit code.
[[maybe_unused]] int InChildWithLittleMemory(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        // The first number in statm is the mapped size in pages. 16 MiB on top leaves room for
        // small allocations, but not for the hash.
        const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (16u << 20);
        const struct rlimit small = {limit, limit};
        // _exit skips the exit handlers and output buffers copied from the parent. 100 lies
        // outside the codes that the bodies below return.
        if (pages <= 0 || ::setrlimit(RLIMIT_AS, &small) != 0) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    // -1 cannot be an exit code, so a failed fork or a child killed by a signal is not mistaken
    // for a result.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(Password, WithoutMemoryForTheHashNothingIsMadeAndNothingIsJudged) {
#ifdef CORVANTA_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any RLIMIT_AS allows";
#else
    // Made before the fork, while there is memory for it; the child inherits it.
    const std::string v = *NewPasswordVerifier("right");
    EXPECT_EQ(InChildWithLittleMemory([] {
                  std::string why;
                  if (NewPasswordVerifier("new one", &why)) return 1;
                  return why.find("not enough free memory") != std::string::npos ? 0 : 2;
              }),
              0);
    EXPECT_EQ(InChildWithLittleMemory([&] {
                  // Right and wrong get the same answer: without a hash, neither may be accepted
                  // or refused.
                  if (CheckPassword(v, "right") != PasswordCheck::CouldNotCheck) return 1;
                  if (CheckPassword(v, "wrong") != PasswordCheck::CouldNotCheck) return 2;
                  // A text of another length is told apart without the hash.
                  if (CheckPassword(v, "no") != PasswordCheck::NoMatch) return 3;
                  return 0;
              }),
              0);
    EXPECT_EQ(CheckPassword(v, "right"), PasswordCheck::Match);  // and with memory, it works
#endif
}

TEST(Password, WrongLengthInTheVerifierNeverMatches) {
    const std::string good = NewPasswordVerifier("abc").value();
    // "3:" becomes "4:" before an unchanged hash. The form is still valid, but "abc" has three
    // characters and is turned away although the hash is its own.
    const std::string lying = "4" + good.substr(1);
    EXPECT_TRUE(IsPasswordVerifier(lying));
    EXPECT_FALSE(Matches(lying, "abc"));
}

}  // namespace
