// Reading profile files: the syntax rules, whole numbers, cutting to the buffer, encodings and
// the places where a read falls back to its default.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/temp_windir.h"

namespace {

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using ProfileTest = WinDirTest;

// A text that no file in these tests holds, so a result equal to it proves the read fell back. An
// empty string could not do that: "k=" is a key with an empty value and must not look like a
// missing key.
constexpr const char* kDefault = "<default>";

// Reads one string from CONTROL.INI and drops the returned count, which has tests further down.
// The buffer starts as "stale", so a read that leaves it untouched cannot pass for an empty or
// default result. A size of 128 leaves room for 127 characters, more than the values read through
// this helper need.
std::string Read(const char* section, const char* key, int size = 128) {
    std::string out = "stale";
    GetPrivateProfileString(section, key, kDefault, out, size, "CONTROL.INI");
    return out;
}

// One row of a reading table: the whole text of the file, the names asked for and the text
// expected. The names are plain pointers that the row does not own, so a string behind a c_str()
// must outlive the table.
struct ReadCase {
    const char* name;
    std::string ini;
    const char* section;
    const char* key;
    std::string expected;
};

class ProfileReadTest : public ProfileTest {
  protected:
    // Each row's text has to replace the file of the row before, because the first matching
    // section wins and a leftover [S] would answer for the next row. EXPECT lets the loop go on
    // after a mismatch, and the trace tells which row it was.
    void RunReadCases(const std::vector<ReadCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            dir_.write(c.ini);
            EXPECT_EQ(Read(c.section, c.key), c.expected);
        }
    }
};

TEST_F(ProfileReadTest, ReadsValuesByTheProfileRules) {
    // The value is what follows the first equals sign. Blanks around it go first, then one pair of
    // matching quotes, so blanks inside the quotes survive: k=" a b " gives " a b " with its
    // blanks. The search stays in the first section of that name, so a key that stands only in a
    // second [S] gives the default.
    const std::vector<ReadCase> cases = {
        {"plain", "[S]\nk=v\n", "S", "k", "v"},
        {"names ignore case", "[Screen Saver]\nMESSAGE=v\n", "screen SAVER", "Message", "v"},
        {"blanks and tabs around names and value", " \t[ S ]\t\n \tk \t= \t a  b \t\n", "S", "k",
         "a  b"},
        {"blanks around the caller's names", "[S]\nk=v\n", " S\t", " k ", "v"},
        {"double quotes removed", "[S]\nk=\" a b \"\n", "S", "k", " a b "},
        {"single quotes removed", "[S]\nk='a'\n", "S", "k", "a"},
        {"only one pair removed", "[S]\nk=\"\"a\"\"\n", "S", "k", "\"a\""},
        {"unmatched quotes kept", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
        {"a lone quote kept", "[S]\nk=\"\n", "S", "k", "\""},
        {"quotes inside kept", "[S]\nk=a\"b\"\n", "S", "k", "a\"b\""},
        {"empty quotes", "[S]\nk=\"\"\n", "S", "k", ""},
        {"equals sign inside the value", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"semicolon inside the value", "[S]\nk=v ; note\n", "S", "k", "v ; note"},
        {"comment line", "[S]\n;k=v\n", "S", "k", kDefault},
        {"indented comment line", "[S]\n \t; k=v\n", "S", "k", kDefault},
        {"line without equals is no key", "[S]\nk\n", "S", "k", kDefault},
        {"line without equals does not end the section", "[S]\njunk\nk=v\n", "S", "k", "v"},
        {"empty value is not the default", "[S]\nk=\n", "S", "k", ""},
        {"blank value is empty", "[S]\nk= \t \n", "S", "k", ""},
        {"first of two keys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"first of two sections", "[S]\nk=1\n[s]\nk=2\n", "S", "k", "1"},
        {"a key only in the second of two sections", "[S]\na=1\n[S]\nk=2\n", "S", "k", kDefault},
        {"CRLF", "[S]\r\nk=v\r\n", "S", "k", "v"},
        {"no final newline", "[S]\nk=v", "S", "k", "v"},
        {"CRLF and no final newline", "[S]\r\nk=v", "S", "k", "v"},
        {"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"missing section", "[T]\nk=v\n", "S", "k", kDefault},
        {"missing key", "[S]\nj=v\n", "S", "k", kDefault},
        {"key of the next section", "[S]\n[T]\nk=v\n", "S", "k", kDefault},
        {"key before any section", "k=v\n[S]\n", "S", "k", kDefault},
        {"empty file", "", "S", "k", kDefault},
        {"UTF-8 value", "[S]\nk=\xE6\x97\xA5\xE6\x9C\xAC\n", "S", "k", "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    RunReadCases(cases);
}

TEST_F(ProfileReadTest, ReadsEveryLineEndingAlike) {
    // CR, LF and CR LF each end a line. In LF CR the CR ends an empty line of its own, which does
    // no harm. In CR CR LF the extra CR must not stick to the value: "k=1" followed by it still
    // reads as "1".
    const std::vector<ReadCase> cases = {
        {"CR alone", "[S]\rk=v\r", "S", "k", "v"},
        {"CR alone, second key", "[S]\ra=1\rk=v\r", "S", "k", "v"},
        {"mixed endings", "[S]\r\na=1\rb=2\nk=v\r\n", "S", "k", "v"},
        {"CR CR LF leaves no CR in the value", "[S]\r\nk=1\r\r\n", "S", "k", "1"},
        {"CR CR LF before the next key", "[S]\r\na=1\r\r\nk=v\r\r\n", "S", "k", "v"},
        {"last line ends in CR and no newline", "[S]\nk=value\r", "S", "k", "value"},
        {"LF CR is two endings", "[S]\n\rk=v\n\r", "S", "k", "v"},
        {"CR alone ends a section header", "[T]\rk=t\r[S]\rk=s", "S", "k", "s"},
    };
    RunReadCases(cases);
}

TEST_F(ProfileReadTest, AHeaderNeedsItsClosingBracket) {
    // A line that opens a bracket without closing it is an ordinary line, so the section above it
    // goes on. In the second row k therefore belongs to T, although "[S" stands between them.
    const std::vector<ReadCase> cases = {
        {"no bracket, no section", "[S\nk=v\n", "S", "k", kDefault},
        {"no bracket does not end the section before", "[T]\n[S\nk=v\n", "T", "k", "v"},
        {"text after the bracket is ignored", "[S] junk\nk=v\n", "S", "k", "v"},
        {"blanks before the bracket", "  [S]\nk=v\n", "S", "k", "v"},
    };
    RunReadCases(cases);
}

TEST_F(ProfileReadTest, DecodesEachLineOnItsOwn) {
    // Outlives the table below, as one row keeps a pointer into it for its section name.
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本 in UTF-8
    // A line that is not valid UTF-8 is read as code page 932, without changing how its neighbours
    // are read. Decoding has to come before the search for the closing bracket, or the name in the
    // fourth row would end inside its two-byte character. That row's literals are split because a
    // hex escape takes in every hex digit that follows, and the B would become part of it.
    const std::vector<ReadCase> cases = {
        // One Latin-1 byte in a comment must not turn the UTF-8 message into mojibake.
        {"stray byte in a comment", "; caf\xE9\n[S]\nk=" + nihon + "\n", "S", "k", nihon},
        {"Shift-JIS line among UTF-8 lines", "[S]\nk=\x93\xFA\x96\x7B\nj=" + nihon + "\n", "S", "k",
         nihon},
        {"UTF-8 line among Shift-JIS lines", "; \x93\xFA\n[S]\nk=" + nihon + "\n", "S", "k", nihon},
        // U+2010 is 0x81 0x5D in code page 932: its second byte is "]".
        {"Shift-JIS section name with a ] byte",
         "[A\x81\x5D"
         "B]\r\nk=v\r\n",
         "A\xE2\x80\x90"
         "B",
         "k", "v"},
        {"whole Shift-JIS file", "[\x93\xFA\x96\x7B]\r\nk=\x8C\xEA\r\n", nihon.c_str(), "k",
         "\xE8\xAA\x9E"},
        {"undecodable byte becomes U+FFFD", "[S]\nk=a\xFF\n", "S", "k", "a\xEF\xBF\xBD"},
    };
    RunReadCases(cases);
}

// Trailing blanks of the default are dropped but leading ones stay: blank, d, blank, tab, blank
// becomes blank and d, which counts 2. A default made of blanks alone ends up empty.
TEST_F(ProfileTest, DropsTrailingBlanksOfTheDefault) {
    std::string out;
    EXPECT_EQ(GetPrivateProfileString("S", "k", " d \t ", out, 128, "CONTROL.INI"), 2);
    EXPECT_EQ(out, " d");
    GetPrivateProfileString("S", "k", " \t", out, 128, "CONTROL.INI");
    EXPECT_EQ(out, "");
}

// The count is in characters and not in bytes: the two Japanese characters take six bytes and give
// 2. A default is counted the same way, and an empty value gives 0 without falling back to "x".
TEST_F(ProfileTest, ReturnsTheCountOfCharactersCopied) {
    dir_.write("[S]\nascii=abc\njapanese=\xE6\x97\xA5\xE6\x9C\xAC\nempty=\n");
    std::string out;
    EXPECT_EQ(GetPrivateProfileString("S", "ascii", "", out, 128, "CONTROL.INI"), 3);
    EXPECT_EQ(GetPrivateProfileString("S", "japanese", "", out, 128, "CONTROL.INI"), 2);
    EXPECT_EQ(GetPrivateProfileString("S", "empty", "x", out, 128, "CONTROL.INI"), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(GetPrivateProfileString("S", "missing", "dflt", out, 128, "CONTROL.INI"), 4);
    EXPECT_EQ(out, "dflt");
}

// The size includes a place for the terminator, so 128 allows 127 characters however many bytes
// they take. In the mixed value that is 64 letters and 63 emoji, 64 + 63 * 4 = 316 bytes. An emoji
// counts as one character, and a cut must not fall inside one.
TEST_F(ProfileTest, CutsValuesToOneCharacterLessThanTheBuffer) {
    const std::string ascii(200, 'x');
    std::string japanese;
    for (int i = 0; i < 200; ++i) japanese += "\xE3\x81\x82";  // U+3042, three bytes each
    std::string mixed;
    for (int i = 0; i < 100; ++i) mixed += "a\xF0\x9F\x98\x80";  // ASCII and a four-byte emoji
    for (const std::string& value : {ascii, japanese, mixed}) {
        dir_.write("[S]\nk=" + value + "\n");
        std::string out;
        EXPECT_EQ(GetPrivateProfileString("S", "k", "", out, 128, "CONTROL.INI"), 127);
        EXPECT_EQ(platform::Utf8Length(out), 127u);
        EXPECT_TRUE(platform::IsValidUtf8(out));
        // The result must be an exact byte prefix of the value, so nothing was dropped or replaced
        // before the cut.
        EXPECT_EQ(out, value.substr(0, out.size()));
    }
}

// The default is cut like a value: size 3 keeps two characters, here four bytes. Sizes 1 and 0
// both leave no room for text; they return 0 and empty the buffer.
TEST_F(ProfileTest, CutsTheDefaultAndHandlesTinyBuffers) {
    const std::string a = "\xE3\x81\x82";  // U+3042
    std::string out;
    EXPECT_EQ(GetPrivateProfileString("S", "k", a + "bcdef", out, 3, "CONTROL.INI"), 2);
    EXPECT_EQ(out, a + "b");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "abc", out, 1, "CONTROL.INI"), 0);
    EXPECT_EQ(out, "");
    // The call before has already emptied the buffer, so it is filled again to show that size 0
    // clears it too.
    out = "stale";
    EXPECT_EQ(GetPrivateProfileString("S", "k", "abc", out, 0, "CONTROL.INI"), 0);
    EXPECT_EQ(out, "");
}

// Digits are read from the value after blanks and quotes are gone, up to the first character that
// is not a digit. A sign is no digit, so "-5" and "+5" give 0. Larger numbers stop at 32767
// instead of wrapping: 65537 would wrap to 1 in 16 bits, and the last case does not even fit in
// 64.
TEST_F(ProfileTest, ReadsWholeNumbersFromTheLeadingDigits) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", 12},       {"007", 7},
        {"12abc", 12},    {" 42 ", 42},
        {"1.5", 1},       {"\"3\"", 3},
        {"abc", 0},       {"", 0},
        {"-5", 0},        {"+5", 0},
        {"32767", 32767}, {"32768", 32767},
        {"65537", 32767}, {"99999999999999999999", 32767},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE("value \"" + value + "\"");
        dir_.write("[S]\nk=" + value + "\n");
        // No row expects 9, so falling back to the default here would show as a failure.
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 9, "CONTROL.INI"), expected);
    }
}

// A key that is present but empty counts as 0, not as missing. The default is held to the range
// -32768 to 32767, so it may be negative although a number read from the file cannot be.
TEST_F(ProfileTest, GivesTheDefaultNumberOnlyForAMissingKey) {
    dir_.write("[S]\nempty=\n[T]\nk=5\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "empty", 9, "CONTROL.INI"), 0);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 9, "CONTROL.INI"), 9);
    EXPECT_EQ(GetPrivateProfileInt("Nope", "k", -1, "CONTROL.INI"), -1);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 70000, "CONTROL.INI"), 32767);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", -70000, "CONTROL.INI"), -32768);
}

TEST_F(ProfileTest, ReadingAMissingFileGivesDefaultsAndCreatesNothing) {
    // Two levels that do not exist; the empty listing of their parent shows that reading made
    // neither of them.
    env_.Set("CORVANTA_WINDIR", dir_ / "not/yet");
    EXPECT_EQ(Read("S", "k"), kDefault);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 9, "CONTROL.INI"), 9);
    EXPECT_EQ(test_support::Listing(dir_.path()), "");
}

TEST_F(ProfileTest, AFolderInPlaceOfTheFileReadsAsMissing) {
    // On Linux a folder can be opened for reading and fails at the first read, so a successful
    // open does not yet mean there is a file.
    ASSERT_EQ(::mkdir((dir_ / "CONTROL.INI").c_str(), 0700), 0);
    EXPECT_EQ(Read("S", "k"), kDefault);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 9, "CONTROL.INI"), 9);
}

// The section is asked for in UTF-8 while the file spells it in code page 932, so names have to be
// compared after decoding.
TEST_F(ProfileTest, ReadsAShiftJisFileAsUtf8) {
    // "日本語" in code page 932, in a file that is therefore not valid UTF-8.
    dir_.write("[\x93\xFA\x96\x7B]\r\nMessage=\x93\xFA\x96\x7B\x8C\xEA\r\n");
    EXPECT_EQ(Read("\xE6\x97\xA5\xE6\x9C\xAC", "Message"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
}

TEST_F(ProfileTest, ABareNameMeansTheWindowsDirectoryAndAPathIsUsedAsItIs) {
    test_support::WriteBytes(dir_ / "elsewhere.ini", "[S]\nk=there\n");
    dir_.write("[S]\nk=windir\n");
    std::string out;
    GetPrivateProfileString("S", "k", "", out, 128, dir_ / "elsewhere.ini");
    EXPECT_EQ(out, "there");
    GetPrivateProfileString("S", "k", "", out, 128, "CONTROL.INI");
    EXPECT_EQ(out, "windir");

    // A slash anywhere in the name makes it a path that is used unchanged, so "sub/x.ini" is not
    // looked up in the Windows directory. With "/" as that directory the join must not double the
    // slash.
    EXPECT_EQ(platform::ProfilePath("CONTROL.INI"), dir_ / "CONTROL.INI");
    EXPECT_EQ(platform::ProfilePath("/etc/x.ini"), "/etc/x.ini");
    EXPECT_EQ(platform::ProfilePath("sub/x.ini"), "sub/x.ini");
    env_.Set("CORVANTA_WINDIR", "/");
    EXPECT_EQ(platform::ProfilePath("CONTROL.INI"), "/CONTROL.INI");
}

TEST_F(ProfileTest, AnUnknownWindowsDirectoryGivesDefaultsAndRefusesWrites) {
    // All three variables are cleared so that no folder can be derived from them. The empty path
    // then stands for "no file": reads give defaults, and a write reports the reason.
    env_.Set("CORVANTA_WINDIR", std::nullopt);
    env_.Set("XDG_CONFIG_HOME", std::nullopt);
    env_.Set("HOME", std::nullopt);
    EXPECT_EQ(platform::ProfilePath("CONTROL.INI"), "");
    EXPECT_EQ(Read("S", "k"), kDefault);
    EXPECT_EQ(platform::WritePrivateProfileStrings("S", {{"k", "v"}}, "CONTROL.INI").error,
              platform::FileError::NoFolderKnown);
}

}  // namespace
