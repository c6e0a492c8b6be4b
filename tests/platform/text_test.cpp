// UTF-8 checks, the decoding of code page 932 and cutting texts at character boundaries.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;

TEST(Utf8Test, AcceptsWellFormedTextAndRejectsTheRest) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain ASCII", true},
        {"\xC3\xA9", true},                  // U+00E9
        {"\xE6\x97\xA5\xE6\x9C\xAC", true},  // two CJK characters
        {"\xED\x9F\xBF", true},              // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", true},              // U+E000, just above them
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF, the last code point
        {"\xC0\xAF", false},                 // overlong "/"
        {"\xC1\xBF", false},                 // overlong, two bytes
        {"\xE0\x80\xAF", false},             // overlong, three bytes
        {"\xF0\x80\x80\xAF", false},         // overlong, four bytes
        {"\xED\xA0\x80", false},             // surrogate U+D800
        {"\xED\xBF\xBF", false},             // surrogate U+DFFF
        {"\xF4\x90\x80\x80", false},         // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"a\xC3", false},  // cut off at the end
        {"\xE6\x97", false},
        {"\x80", false},      // lone continuation byte
        {"\xC3\x41", false},  // continuation missing
        {"\xFF", false},
        {"\x93\xFA\x96\x7B", false},  // Shift-JIS
    };
    for (const auto& [bytes, valid] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(IsValidUtf8(bytes), valid);
    }
}

TEST(Cp932Test, DecodesJapaneseText) {
    EXPECT_EQ(Cp932ToUtf8("\x93\xFA\x96\x7B\x8C\xEA"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(Cp932ToUtf8("ASCII \x82\xA0"), "ASCII \xE3\x81\x82");  // hiragana A
    EXPECT_EQ(Cp932ToUtf8("\xB6\xC5"), "\xEF\xBD\xB6\xEF\xBE\x85");  // half-width katakana
}

TEST(Cp932Test, ReplacesUndecodableBytesAndKeepsTheRest) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Cp932ToUtf8("\xFF"
                          "B"),
              replacement + "B");
    EXPECT_EQ(Cp932ToUtf8("A\x81"), "A" + replacement);  // lead byte cut off at the end
    EXPECT_EQ(Cp932ToUtf8(std::string(300, 'x') + "\xFF" + std::string(300, 'y')),
              std::string(300, 'x') + replacement + std::string(300, 'y'));
}

TEST(Cp932Test, ToUtf8LeavesUtf8AloneAndDecodesTheRest) {
    EXPECT_EQ(Utf8FromFile("\xE6\x97\xA5"), "\xE6\x97\xA5");
    EXPECT_EQ(Utf8FromFile("\x93\xFA"), "\xE6\x97\xA5");
    EXPECT_EQ(Utf8FromFile(""), "");
}

TEST(CutToCharsTest, CutsAtCharacterBoundaries) {
    constexpr const char* kA = "\xE3\x81\x82";          // U+3042, three bytes
    constexpr const char* kSmile = "\xF0\x9F\x98\x80";  // U+1F600, four bytes
    const std::string text = std::string("a") + kA + "b" + kSmile;
    EXPECT_EQ(Utf8Length(text), 4u);
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {0, ""},   {1, "a"},    {2, std::string("a") + kA}, {3, std::string("a") + kA + "b"},
        {4, text}, {100, text},
    };
    for (const auto& [chars, expected] : cases) {
        SCOPED_TRACE(chars);
        EXPECT_EQ(CutToChars(text, chars), expected);
    }
    EXPECT_EQ(CutToChars("", 3), "");
}

}  // namespace
