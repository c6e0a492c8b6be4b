/*
 * Checks how settings travel between a Settings record and their section of CONTROL.INI, and how
 * the scale is turned into text and back. The tests that touch the file work in a TempWinDir: they
 * write the text by hand or through SaveSettings, load it, and compare the record, the file or
 * both. Order matters in them, because LoadSettings may write as well: it puts down defaults on a
 * first start and clears the password and message when the protection flag is missing or 9.
 * LoadSettingsReadOnly must give the same values and leave the disk alone.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/profile.h"
#include "settings/password.h"
#include "support/temp_windir.h"

namespace {

using settings::Settings;

// Splits text for comparison with a list of keys. A trailing \r is dropped, so both kinds of line
// end compare alike, and empty lines are left out, so their number is not tested.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The body is appended as it is and must bring its own line ends.
std::string Section(const std::string& body) { return "[Screen Saver:Corvanta]\n" + body; }

// FirstStart and PasswordUnreadable are not poisoned; they start with the values a new Settings
// gives them.
Settings Loaded() {
    Settings s;
    s.Scale = -42;  // poison, so a test sees what LoadSettings really set
    s.PWProtected = -42;
    s.CheckMessage = -42;
    s.Password = "poison";
    s.Message = "poison";
    settings::LoadSettings(s);
    return s;
}

TEST(LoadSettings, FirstStartWritesExactlyTheFourDefaultKeysInOrder) {
    TempWinDir dir;
    const Settings s = Loaded();
    EXPECT_TRUE(s.FirstStart);
    EXPECT_EQ(s.Scale, 1);
    EXPECT_EQ(s.PWProtected, 0);
    EXPECT_EQ(s.Password, "");
    EXPECT_EQ(s.CheckMessage, 0);
    EXPECT_EQ(s.Message, "");
    // Scale is not among the keys written: the 1 seen above is the default for a missing key.
    EXPECT_EQ(Lines(dir.read()),
              (std::vector<std::string>{"[Screen Saver:Corvanta]", "PWProtected=0",
                                        "Password=", "CheckMessage=0", "Message="}));
    EXPECT_FALSE(Loaded().FirstStart) << "the next start reads the keys written";
}

TEST(LoadSettings, MissingOrNinePWProtectedResetsPasswordAndMessageButKeepsScale) {
    // No flag at all and a flag of 9 lead to the same reset; the last form shows that blanks
    // around the equals sign do not hide the 9.
    for (const std::string flag : {"", "PWProtected=9\n", "PWProtected = 9\n"}) {
        SCOPED_TRACE(flag);
        TempWinDir dir;
        const std::string verifier = settings::NewPasswordVerifier("secret").value();
        // The verifier is well formed and the message is set, so the empty values below come from
        // the reset and not from unreadable input.
        dir.write(Section("Scale=1.5\n" + flag + "Password=" + verifier +
                          "\nCheckMessage=1\nMessage=Hello\n"));
        const Settings s = Loaded();
        EXPECT_EQ(s.Scale, 1.5);
        EXPECT_EQ(s.PWProtected, 0);
        EXPECT_EQ(s.Password, "");
        EXPECT_EQ(s.CheckMessage, 0);
        EXPECT_EQ(s.Message, "");
        std::string v;
        // The reset must reach the file too. A missing key would give the default "x", so an empty
        // result shows that the key is there with an empty value.
        platform::GetPrivateProfileString(settings::kSection, "Password", "x", v, 128,
                                          "CONTROL.INI");
        EXPECT_EQ(v, "");
        platform::GetPrivateProfileString(settings::kSection, "Message", "x", v, 128,
                                          "CONTROL.INI");
        EXPECT_EQ(v, "");
    }
}

TEST(LoadSettings, ScaleIsTheLeadingNumberOfTheStoredText) {
    struct Case {
        const char* body;
        double scale;
    };
    // No Scale line gives the default 1, but an empty "Scale=" gives 0. Reading stops at the first
    // character that cannot continue the number, so "1,5" is 1, while a blank is passed over and
    // "1 .5" is 1.5.
    for (const Case& c : std::vector<Case>{{"", 1},
                                           {"Scale=\n", 0},
                                           {"Scale=abc\n", 0},
                                           {"Scale=1,5\n", 1},
                                           {"Scale=1 .5\n", 1.5},
                                           {"Scale=5\n", 5},
                                           {"Scale=0.1\n", 0.1},
                                           {"Scale=-1\n", -1},
                                           {"Scale=1.5x\n", 1.5}}) {
        SCOPED_TRACE(c.body);
        TempWinDir dir;
        // The flag is given so that the load does not take the reset path of a missing
        // PWProtected.
        dir.write(Section(std::string(c.body) + "PWProtected=0\n"));
        EXPECT_EQ(Loaded().Scale, c.scale);
    }
}

TEST(LoadSettings, ProtectionNeedsAStoredVerifier) {
    const std::string verifier = settings::NewPasswordVerifier("secret").value();
    struct Case {
        std::string body;
        std::int16_t protectedFlag;
        bool hasPassword;
        bool unreadable;  // protection asked for, with a password that cannot be read
    };
    // Protection comes on when the flag is set and the verifier is well formed. With the flag at 0
    // a good verifier is still loaded. An empty password under a set flag counts as none, not as
    // unreadable; a broken one counts as unreadable only when protection was asked for.
    for (const Case& c : std::vector<Case>{
             {"PWProtected=1\nPassword=\n", 0, false, false},
             {"PWProtected=1\nPassword=" + verifier + "\n", 1, true, false},
             {"PWProtected=0\nPassword=" + verifier + "\n", 0, true, false},
             {"PWProtected=\nPassword=" + verifier + "\n", 0, true, false},  // empty reads as 0
             {"PWProtected=1\nPassword=tfdsfu\n", 0, false, true},  // an old scrambled form
             {"PWProtected=1\nPassword=6:$argon2id$broken\n", 0, false, true},
             {"PWProtected=1\nPassword=7:garbage\n", 0, false, true},
             {"PWProtected=0\nPassword=7:garbage\n", 0, false, false},  // not asked for
         }) {
        SCOPED_TRACE(c.body);
        TempWinDir dir;
        dir.write(Section(c.body));
        const Settings s = Loaded();
        EXPECT_EQ(s.PWProtected, c.protectedFlag);
        EXPECT_EQ(!s.Password.empty(), c.hasPassword);
        EXPECT_EQ(s.PasswordUnreadable, c.unreadable);
        if (c.hasPassword) {
            EXPECT_TRUE(settings::CheckPassword(s.Password, "secret") ==
                        settings::PasswordCheck::Match);
        }
        // This holds for the broken verifiers as well: the record drops them, but the file keeps
        // their text.
        EXPECT_NE(dir.read().find(c.body), std::string::npos) << "a plain load must not rewrite";
    }
}

TEST(LoadSettingsReadOnly, ReadsWhatLoadSettingsReadsAndWritesNothing) {
    const std::string verifier = settings::NewPasswordVerifier("secret").value();
    // No file, a file without PWProtected, and a complete one. In the second, a full load resets
    // CheckMessage to 0, and the read-only load must report that 0 without storing it.
    for (const std::string& body :
         {std::string(), std::string("Scale=1.5\nCheckMessage=1\n"),
          "PWProtected=1\nPassword=" + verifier + "\nCheckMessage=1\nMessage=Ahoy\nScale=0.75\n"}) {
        SCOPED_TRACE(body);
        TempWinDir dir;
        if (!body.empty()) dir.write(Section(body));
        const std::string before = dir.read();
        Settings readOnly;
        settings::LoadSettingsReadOnly(readOnly);
        EXPECT_EQ(dir.read(), before) << "the file must stay as it was";
        EXPECT_EQ(dir.exists(), !body.empty()) << "a first start must not write the defaults";
        // The full load has to come after the checks on the file, since it may write the defaults
        // or the reset itself.
        const Settings full = Loaded();
        EXPECT_EQ(readOnly.Scale, full.Scale);
        EXPECT_EQ(readOnly.PWProtected, full.PWProtected);
        EXPECT_EQ(readOnly.Password, full.Password);
        EXPECT_EQ(readOnly.CheckMessage, full.CheckMessage);
        EXPECT_EQ(readOnly.Message, full.Message);
    }
}

TEST(LoadSettingsReadOnly, MakesNoFolder) {
    TempWinDir dir;
    // Two levels are missing here; looking for the upper one afterwards shows that neither was
    // made.
    const std::filesystem::path missing = dir.file("not-yet") / "corvanta";
    test_support::EnvGuard env;
    env.Set("CORVANTA_WINDIR", missing.string());
    Settings s;
    settings::LoadSettingsReadOnly(s);
    EXPECT_EQ(s.Scale, 1);
    EXPECT_EQ(s.PWProtected, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("not-yet")));
}

TEST(LoadSettings, TextsComeBackCutTo127Characters) {
    const std::string ascii(200, 'm');
    std::string japanese;
    for (int k = 0; k < 200; ++k) japanese += "\xE3\x81\x82";  // あ
    for (const std::string& message : {ascii, japanese}) {
        TempWinDir dir;
        Settings s;
        // Saved as the digit 1, so -1 comes back as 1 below.
        s.CheckMessage = -1;
        s.Message = message;
        settings::SaveSettings(s);
        const Settings back = Loaded();
        EXPECT_EQ(back.CheckMessage, 1);
        // size / 200 is the number of bytes per character: 200 / 200 * 127 = 127 for "m" and 600 /
        // 200 * 127 = 381 for the Japanese text. The cut must fall between characters, not inside
        // one.
        EXPECT_EQ(back.Message, message.substr(0, message.size() / 200 * 127));
    }
}

TEST(LoadSettings, ReadsAShiftJisFile) {
    TempWinDir dir;
    // "日本語" in Shift-JIS.
    dir.write(Section("PWProtected=0\r\nCheckMessage=1\r\nMessage=\x93\xfa\x96\x7b\x8c\xea\r\n"));
    const Settings s = Loaded();
    // Six bytes in the file become nine in UTF-8. The second character ends in 0x7b, an ASCII
    // brace when taken alone, so the bytes must be read in pairs.
    EXPECT_EQ(s.Message, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(s.CheckMessage, 1);
}

TEST(SaveSettings, WritesFlagsAsDigitsAndScaleAsPlainDecimal) {
    struct Case {
        double scale;
        std::int16_t flag;
        const char* scaleText;
        const char* flagText;
    };
    // -1 and 1 both mean "on" and are both written as 1.
    for (const Case& c : std::vector<Case>{
             {1, -1, "1", "1"}, {2, 0, "2", "0"}, {1.5, 1, "1.5", "1"}, {0.5, -1, "0.5", "1"}}) {
        TempWinDir dir;
        Settings s;
        s.Scale = c.scale;
        s.PWProtected = c.flag;
        s.CheckMessage = c.flag;
        s.Message = "Hi";
        settings::SaveSettings(s);
        // Scale follows the four keys of a first start and is written even when it is 1, which the
        // defaults leave out.
        EXPECT_EQ(Lines(dir.read()),
                  (std::vector<std::string>{"[Screen Saver:Corvanta]",
                                            std::string("PWProtected=") + c.flagText,
                                            "Password=", std::string("CheckMessage=") + c.flagText,
                                            "Message=Hi", std::string("Scale=") + c.scaleText}));
    }
}

TEST(SaveSettings, PasswordRoundTripsWithoutThePlainTextInTheFile) {
    TempWinDir dir;
    const std::string plain = "Secret Pass~1";
    Settings s;
    s.PWProtected = -1;
    s.Password = settings::NewPasswordVerifier(plain).value();
    settings::SaveSettings(s);
    settings::SaveSettings(s);  // a second save of the same settings changes nothing
    const Settings back = Loaded();
    EXPECT_EQ(back.PWProtected, 1);
    EXPECT_TRUE(settings::CheckPassword(back.Password, plain) == settings::PasswordCheck::Match);
    EXPECT_EQ(settings::PasswordLength(back.Password), 13);

    const std::string file = dir.read();
    // Looks for the password with one constant added to its bytes. The cast wraps at 256, so these
    // shifts cover every byte offset, and shift 0 is the plain text itself.
    for (int shift = -255; shift <= 255; ++shift) {
        std::string shifted;
        for (char ch : plain) shifted += static_cast<char>(static_cast<unsigned char>(ch) + shift);
        EXPECT_EQ(file.find(shifted), std::string::npos) << "password shifted by " << shift;
    }
}

TEST(SaveSettings, TheFileEndsPrivateAndTheSaveSaysItWrote) {
    TempWinDir dir;
    dir.write(Section("PWProtected=0\n"));
    // The file starts out readable by others, so that 0600 afterwards is the work of the save and
    // not the mode it had before.
    ASSERT_EQ(::chmod(dir.file("CONTROL.INI").c_str(), 0644), 0);
    Settings s;
    s.PWProtected = -1;
    s.Password = settings::NewPasswordVerifier("secret").value();
    std::string why = "untouched";
    EXPECT_TRUE(settings::SaveSettings(s, &why));
    // A save that succeeds leaves `why` alone.
    EXPECT_EQ(why, "untouched");
    EXPECT_EQ(test_support::ModeOf(dir.file("CONTROL.INI")), 0600u);
    // Opened up again, so that writing the defaults has to narrow the mode by itself.
    ASSERT_EQ(::chmod(dir.file("CONTROL.INI").c_str(), 0666), 0);
    EXPECT_TRUE(settings::WriteDefaultSettings(&why));
    EXPECT_EQ(test_support::ModeOf(dir.file("CONTROL.INI")), 0600u);
}

TEST(SaveSettings, AFailedSaveLeavesTheFileAsItWasAndSaysWhy) {
    const std::string before = Section("PWProtected=1\r\nMessage=" + std::string(80, 'm') + "\r\n");
    Settings s;
    s.Message = std::string(100, 'n');
    std::string why;
    {
        TempWinDir dir;
        // A folder in the place of the file makes the save fail whoever runs the test.
        ASSERT_EQ(::mkdir(dir.file("CONTROL.INI").c_str(), 0700), 0);
        EXPECT_FALSE(settings::SaveSettings(s, &why));
        EXPECT_EQ(why, "The settings could not be saved: " + dir.file("CONTROL.INI").string() +
                           " is a folder, not a file.");
        EXPECT_FALSE(settings::WriteDefaultSettings(&why));
        // Nothing else may be left behind: a temporary file from either attempt would show up in
        // this listing.
        EXPECT_EQ(test_support::Listing(dir.path()), "CONTROL.INI ");
    }
    {
        // A file size limit cuts the write short, as a full disk would, also for root.
        TempWinDir dir;
        dir.write(before);
        bool saved = true;
        {
            // Set after the old text is written, because that text is itself longer than 64 bytes,
            // and kept to this inner block so that it covers the save alone.
            const test_support::FileSizeLimit limit(64);
            ASSERT_TRUE(limit.Set());
            saved = settings::SaveSettings(s, &why);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(why,
                  "The settings could not be saved: the file would be larger than the file size "
                  "limit.");
        // The old text must be whole, which a save that wrote over the file in place could not
        // ensure.
        EXPECT_EQ(dir.read(), before);
        EXPECT_EQ(test_support::Listing(dir.path()), "CONTROL.INI ");
    }
    {
        TempWinDir dir;
        dir.write("a file\n", "plain");
        test_support::EnvGuard env;
        // The path runs through a plain file, so the folder below it cannot be made.
        env.Set("CORVANTA_WINDIR", dir.file("plain").string() + "/corvanta");
        EXPECT_FALSE(settings::SaveSettings(s, &why));
        EXPECT_EQ(why, "The settings could not be saved: " + dir.file("plain").string() +
                           " is a file, not a folder.");
        // With the three variables gone there is no folder to fall back on, and the message has to
        // name them.
        env.Set("CORVANTA_WINDIR", std::nullopt);
        env.Set("XDG_CONFIG_HOME", std::nullopt);
        env.Set("HOME", std::nullopt);
        EXPECT_FALSE(settings::SaveSettings(s, &why));
        EXPECT_EQ(why,
                  "The settings could not be saved: no settings folder is known (none of "
                  "CORVANTA_WINDIR, XDG_CONFIG_HOME and HOME is set).");
    }
    // Root can write in a folder whatever its mode, so the save would not fail for it.
    if (::geteuid() != 0) {
        TempWinDir dir;
        dir.write(before);
        // Mode 0500 lets the folder be read but no entry be made in it. It is set back to 0700
        // right after the save, before the checks.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
        EXPECT_FALSE(settings::SaveSettings(s, &why));
        ::chmod(dir.path().c_str(), 0700);
        EXPECT_EQ(why, "The settings could not be saved: the folder " + dir.path().string() +
                           " is read-only.");
        EXPECT_EQ(dir.read(), before);
    }
}

TEST(SaveSettings, TheLongestPasswordsReadBackAndMatch) {
    // Characters of one, three and four bytes, so the limit is tried in characters and not in
    // bytes.
    for (const std::string& piece :
         {std::string("~"), std::string("\xE6\x97\xA5"), std::string("\xF0\x9F\x98\x80")}) {
        std::string plain;
        for (std::size_t i = 0; i < static_cast<std::size_t>(settings::kMaxTextChars); ++i)
            plain += piece;
        TempWinDir dir;
        Settings s;
        s.PWProtected = -1;
        s.Password = settings::NewPasswordVerifier(plain).value_or("");
        // value_or turns a failure into the empty text, which would be saved as "no password"; the
        // test has to stop here instead.
        ASSERT_FALSE(s.Password.empty());
        ASSERT_TRUE(settings::SaveSettings(s));
        const Settings back = Loaded();
        EXPECT_EQ(back.PWProtected, 1);
        // The verifier must come back whole: loaded texts are cut at 127 characters, and a cut
        // would spoil the hash.
        EXPECT_EQ(back.Password, s.Password);
        EXPECT_EQ(settings::IsCurrentPassword(back.Password, plain),
                  settings::PasswordCheck::Match);
    }
}

// Blanks, tabs and line breaks are passed over even between digits, so "\t1\n2" is 12. An exponent
// counts only when digits follow it, so "1e+" is 1. Text without a number at its start gives 0.
TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    struct Case {
        std::string text;
        double value;
    };
    // &H and &O start hexadecimal and octal numbers: &H1F is 16 + 15 = 31, &O17 is 8 + 7 = 15. The
    // last two rows sit on either side of the limit: 1 and 256 zeros is 16^256 = 2^1024, just too
    // large for a double, while 255 zeros give 2^1020, which fits.
    for (const Case& c : std::vector<Case>{
             {"", 0},
             {"abc", 0},
             {"1,5", 1},
             {"1 .5", 1.5},
             {"\t1\n2", 12},
             {"-2", -2},
             {"+3", 3},
             {".5", 0.5},
             {"1.", 1},
             {"1.2.3", 1.2},
             {"1.5E1", 15},
             {"2e-1x", 0.2},
             {"1e", 1},
             {"1e+", 1},
             {"-", 0},
             {"&H1F", 31},
             {"&hff", 255},
             {"&O17", 15},
             {"&H", 0},
             {"1e400", 0},
             {"0.49", 0.49},
             // Hexadecimal and octal numbers too large for a double read as 0, as decimal ones do.
             {"&H" + std::string(300, 'F'), 0},
             {"&o" + std::string(400, '7'), 0},
             {"&H1" + std::string(256, '0'), 0},
             {"&H1" + std::string(255, '0'), 0x1p1020},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings::LeadingNumber(c.text), c.value);
    }
}

TEST(ScaleText, IsPlainDecimalThatReadsBack) {
    // 1/3 needs many digits, and 1e20 and 1e-7 are values that number formatting often writes with
    // an exponent.
    for (double v : {1.0, 2.0, 1.5, 0.5, 0.1, 5.0, 0.0, -1.0, 1.0 / 3.0, 1e20, 1e-7}) {
        const std::string text = settings::ScaleText(v);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        // Compared exactly: the text must hold enough digits to give back the very same double,
        // not one close to it.
        EXPECT_EQ(settings::LeadingNumber(text), v);
    }
    // Whole numbers get no decimal point, and no zeros are added at the end.
    EXPECT_EQ(settings::ScaleText(1), "1");
    EXPECT_EQ(settings::ScaleText(1.5), "1.5");
    EXPECT_EQ(settings::ScaleText(0.5), "0.5");
}

}  // namespace
