// Writing profile files: where new keys and sections go, that every other line stays byte for
// byte, refused names, file modes, and that a failed write leaves the old file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "support/read_only_folder.h"
#include "support/temp_windir.h"

namespace {

using platform::GetPrivateProfileString;
using ProfileTest = WinDirTest;
using test_support::Listing;
using test_support::ModeOf;

// Writes a single key to the file of the bare name and reduces the result to success or failure.
// Tests that check the reason or the path of a failure call WritePrivateProfileStrings themselves.
bool Write(const std::string& section, const std::string& key, const std::string& value) {
    return platform::WritePrivateProfileStrings(section, {{key, value}}, "CONTROL.INI").ok();
}

// One row of the writing table. The texts before and after are whole files, so a changed byte in a
// line the write should leave alone fails the row as well.
struct WriteCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST_F(ProfileTest, WritesOnlyWhatChangesAndKeepsTheRestByteForByte) {
    // A replaced line becomes key, equals sign and value without blanks; it keeps the file's
    // spelling of the key and its own line ending. A new line takes the ending of the file's first
    // line. In the row with an empty LF line that ending is CR, and "b=2" with CR before the old
    // LF would merge into one CR LF and lose the empty line, so the new line gets CR LF. A new key
    // goes into the first section of that name even if a second one holds the key, because reading
    // looks there.
    const std::vector<WriteCase> cases = {
        {"replace keeps the key's spelling and every other line",
         "; top\n[A]\n x = 1 \n\n[S]\n\t K = old \nz=2\n", "S", "k", "new",
         "; top\n[A]\n x = 1 \n\n[S]\nK=new\nz=2\n"},
        {"new key after the last key, not after comments and blanks",
         "[S]\na=1\n; note\n\n[T]\nc=3\n", "S", "b", "2", "[S]\na=1\nb=2\n; note\n\n[T]\nc=3\n"},
        {"new key after a line without equals that follows the last key",
         "[S]\na=1\njunk\nc=3\njunk\n", "S", "b", "2", "[S]\na=1\njunk\nc=3\nb=2\njunk\n"},
        {"new key in a section without keys goes after its header", "[S]\n; c\n[T]\n", "S", "b",
         "2", "[S]\nb=2\n; c\n[T]\n"},
        {"new section at the end", "[A]\nx=1\n\n", "S", "k", "v", "[A]\nx=1\n\n[S]\nk=v\n"},
        {"kept section spelling", "[sCrEeN]\n", "Screen", "Key", "v", "[sCrEeN]\nKey=v\n"},
        {"CRLF file, new key", "[S]\r\na=1\r\n", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
        {"CRLF file, new section", "[S]\r\na=1\r\n", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"CRLF file, replace", "[S]\r\na=1\r\nb=2\r\n", "S", "a", "9", "[S]\r\na=9\r\nb=2\r\n"},
        {"first line decides the line ending", "[S]\na=1\r\n", "S", "b", "2", "[S]\na=1\r\nb=2\n"},
        {"no final newline, new key", "[S]\na=1", "S", "b", "2", "[S]\na=1\nb=2\n"},
        {"no final newline, new section", "[S]\r\na=1", "T", "b", "2",
         "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"no final newline, replace keeps it so", "[S]\na=1", "S", "a", "9", "[S]\na=9"},
        {"first of two keys", "[S]\nk=1\nk=2\n", "S", "K", "9", "[S]\nk=9\nk=2\n"},
        {"first of two sections", "[S]\na=1\n[T]\n[s]\nb=2\n", "S", "b", "9",
         "[S]\na=1\nb=9\n[T]\n[s]\nb=2\n"},
        {"keys before any section are not the section's", "k=0\n", "S", "k", "1",
         "k=0\n[S]\nk=1\n"},
        {"empty value", "[S]\nk=old\n", "S", "k", "", "[S]\nk=\n"},
        {"the caller's blanks around names are dropped", "", " S ", "\tk ", "v", "[S]\nk=v\n"},
        {"empty file", "", "S", "k", "v", "[S]\nk=v\n"},
        {"CR file, new key", "[S]\ra=1\r", "S", "b", "2", "[S]\ra=1\rb=2\r"},
        {"CR file, replace", "[S]\ra=1\rb=2", "S", "a", "9", "[S]\ra=9\rb=2"},
        {"mixed endings each kept", "[S]\r\na=1\rb=2\nc=3\r\n", "S", "b", "9",
         "[S]\r\na=1\rb=9\nc=3\r\n"},
        {"CR CR LF kept on the replaced line", "[S]\r\nk=1\r\r\nz=2\r\n", "S", "k", "9",
         "[S]\r\nk=9\r\r\nz=2\r\n"},
        {"a new line before an empty LF line does not swallow it", "[S]\ra=1\n\n", "S", "b", "2",
         "[S]\ra=1\nb=2\r\n\n"},
        {"last line ending in CR", "[S]\nk=1\r", "S", "j", "2", "[S]\nk=1\rj=2\n"},
        {"a header without ] gets a proper one", "[S\nk=1\n", "S", "k", "2", "[S\nk=1\n[S]\nk=2\n"},
        {"the byte order mark stays", "\xEF\xBB\xBFk=0\n[S]\n", "S", "k", "1",
         "\xEF\xBB\xBFk=0\n[S]\nk=1\n"},
        {"a stray byte stays where it is", "; caf\xE9\n[S]\nk=\xE6\x97\xA5\n", "S", "j", "2",
         "; caf\xE9\n[S]\nk=\xE6\x97\xA5\nj=2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write(c.before);
        EXPECT_TRUE(Write(c.section, c.key, c.value));
        EXPECT_EQ(dir_.read(), c.after);
    }
}

// Entries are applied in order, and a later one sees what the earlier ones did. First a=1 goes
// after the last key, b; then b is replaced where it stands; c follows a; and the second a
// replaces 1 with 4. That gives b=2, a=4, c=3 with a single line for a.
TEST_F(ProfileTest, WritesABatchOfKeysInOrderInOneReplacement) {
    dir_.write("; keep\n[S]\nb=old\n[T]\nx=1\n");
    const auto result = platform::WritePrivateProfileStrings(
        "S", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"a", "4"}}, "CONTROL.INI");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(dir_.read(), "; keep\n[S]\nb=2\na=4\nc=3\n[T]\nx=1\n");
    // A new section gets its keys in the order given.
    ASSERT_TRUE(
        platform::WritePrivateProfileStrings("U", {{"p", "1"}, {"q", ""}}, "CONTROL.INI").ok());
    // An empty value still writes its line, "q=", so the key exists and reads as empty instead of
    // giving the default.
    EXPECT_EQ(dir_.read(), "; keep\n[S]\nb=2\na=4\nc=3\n[T]\nx=1\n[U]\np=1\nq=\n");
}

TEST_F(ProfileTest, ARefusedEntryRefusesTheWholeBatch) {
    // CR LF endings and no final newline: a refused write that still tidied up the file would
    // change these bytes.
    const std::string before = "[S]\r\nk=1";
    // In the first three batches a good entry comes before the bad one, so a writer that saved
    // entries as it went would leave a=1 behind. The byte 0xC0 does not occur in valid UTF-8,
    // which makes the last key bad by itself.
    for (const std::vector<platform::ProfileEntry>& entries :
         std::vector<std::vector<platform::ProfileEntry>>{
             {{"a", "1"}, {"b=c", "2"}},
             {{"a", "1"}, {"", "2"}},
             {{"a", "1"}, {"b", "not UTF-8 \xFF"}},
             {{"a\xC0", "1"}},
         }) {
        dir_.write(before);
        const auto result = platform::WritePrivateProfileStrings("S", entries, "CONTROL.INI");
        EXPECT_EQ(result.error, platform::ProfileWriteError::InvalidText);
        EXPECT_EQ(dir_.read(), before);
    }
    // The section name is checked like the keys and values, even when the entries are good.
    EXPECT_EQ(platform::WritePrivateProfileStrings("S\xFF", {{"a", "1"}}, "CONTROL.INI").error,
              platform::ProfileWriteError::InvalidText);
    EXPECT_EQ(Listing(dir_.path()), "CONTROL.INI ");
}

// The second write has to recognise the lines the first one made. In the third starting text "[S"
// is no header, so the first write adds a proper [S] and the second must find that one instead of
// adding another.
TEST_F(ProfileTest, WritingTheSameTwiceChangesNothing) {
    for (const std::string& before :
         {std::string(""), std::string("[S]\r\nk=1\r\r\n"), std::string("\x93\xFA\r[S\r"),
          std::string("[S]\nk=\" x \"")}) {
        dir_.write(before);
        // Both values need protection, one for its blanks and one for its quotes. A second write
        // must not wrap them in yet another pair.
        const std::vector<platform::ProfileEntry> entries = {{"k", " x "}, {"j", "\"q\""}};
        ASSERT_TRUE(platform::WritePrivateProfileStrings("S", entries, "CONTROL.INI").ok());
        const auto once = dir_.read();
        ASSERT_TRUE(platform::WritePrivateProfileStrings("S", entries, "CONTROL.INI").ok());
        EXPECT_EQ(dir_.read(), once);
    }
}

TEST_F(ProfileTest, RemovesTheTemporaryFilesOfKilledWritesOnly) {
    // A child that has ended stands for a write that was killed; pid 1 is always running.
    const pid_t child = ::fork();
    // The child leaves through _exit, so it runs none of the test program's exit handlers and does
    // not flush output buffers copied from the parent. The parent then waits for it, because an
    // ended child keeps its process id until it is reaped and would still look alive.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The name carries the target file's name and the writer's process id. A leftover may be
    // removed when it belongs to the file being written and its process is gone; the next two
    // names each miss one of these conditions.
    const std::string dead = ".CONTROL.INI.corvanta-tmp." + std::to_string(child) + ".abcdef";
    const std::string alive = ".CONTROL.INI.corvanta-tmp.1.abcdef";
    const std::string other = ".OTHER.INI.corvanta-tmp." + std::to_string(child) + ".abcdef";
    for (const std::string& name : {dead, alive, other}) {
        test_support::WriteBytes(dir_ / name, "Password=x\n");
        // The name test looks at the form alone, so it also accepts the file of a running process
        // and the one that belongs to another profile.
        EXPECT_TRUE(platform::IsTemporaryFileName(name));
    }
    EXPECT_FALSE(platform::IsTemporaryFileName("CONTROL.INI"));
    ASSERT_TRUE(Write("S", "k", "v"));
    // Only the dead writer's file is gone. The names starting with a dot come first, as a dot
    // sorts before the letter C.
    EXPECT_EQ(Listing(dir_.path()), alive + " " + other + " CONTROL.INI ");
}

// Reading takes off outer blanks and then one pair of quotes, so a value such as "q" with its
// quotes must be stored inside an extra pair to come back whole. The empty value must read as
// empty and not as the default.
TEST_F(ProfileTest, ValuesReadBackAsWritten) {
    // Blanks around a value and a pair of enclosing quotes would be dropped on reading, so the
    // writer protects them.
    for (const std::string value : {"plain", " pad ", "\t", "\"q\"", "'q'", "a\"b", "\"", ""}) {
        SCOPED_TRACE("value [" + value + "]");
        ASSERT_TRUE(Write("S", "k", value));
        std::string out;
        GetPrivateProfileString("S", "k", "<default>", out, 128, "CONTROL.INI");
        EXPECT_EQ(out, value);
    }
}

TEST_F(ProfileTest, AValueCannotAddLines) {
    // The length 15 is given because the text holds a zero byte, at which a string made from the
    // bare literal would end.
    ASSERT_TRUE(Write("S", "k", std::string("x\r\n[Evil]\ny=1\0z", 15)));
    // CR, LF and the zero byte each become one blank, so the CR LF after x leaves two. The bracket
    // now stands in the middle of a value line and starts no section.
    EXPECT_EQ(dir_.read(), "[S]\nk=x  [Evil] y=1 z\n");
    std::string out;
    GetPrivateProfileString("Evil", "y", "<none>", out, 128, "CONTROL.INI");
    EXPECT_EQ(out, "<none>");
}

// Control characters in a value are replaced, but a bad name is refused, since a changed name
// would be a different key. "A]B" would read back as section A and "a=b" as key a. Blanks are
// dropped before the check, so " ;k" counts as a comment line and a name of blanks as empty.
TEST_F(ProfileTest, RefusesNamesThatWouldBreakTheFile) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A]B", "k"}, {"A\nB", "k"}, {"A\rB", "k"}, {std::string("A\0B", 3), "k"},
        {"S", "a=b"}, {"S", "a\nb"}, {"S", "a\rb"}, {"S", std::string("a\0b", 3)},
        {"S", ""},    {"S", " \t"},  {"S", "[k"},   {"S", " ;k"},
    };
    const std::string before = "[S]\r\nk=1";
    for (const auto& [section, key] : cases) {
        SCOPED_TRACE("section [" + section + "] key [" + key + "]");
        dir_.write(before);
        EXPECT_FALSE(Write(section, key, "v"));
        EXPECT_EQ(dir_.read(), before);
        // The second round starts without a file: a refused write must not create one either.
        ASSERT_EQ(::unlink((dir_ / "CONTROL.INI").c_str()), 0);
        EXPECT_FALSE(Write(section, key, "v"));
        EXPECT_FALSE(dir_.exists());
    }
}

// Unchanged lines are copied as bytes and not converted, so the file ends up holding two
// encodings. That works because reading decodes each line on its own.
TEST_F(ProfileTest, KeepsShiftJisLinesAndWritesTheChangedLineInUtf8) {
    // "; 日本" and "Message=語" in code page 932; a write of another key keeps their bytes.
    const std::string sjis = "; \x93\xFA\x96\x7B\r\n[S]\r\nMessage=\x8C\xEA\r\n";
    dir_.write(sjis);
    ASSERT_TRUE(Write("S", "Scale", "1"));
    // The new line takes CR LF from the first line of the file, which is a comment here.
    EXPECT_EQ(dir_.read(), sjis + "Scale=1\r\n");
    // The key line that is written anew is UTF-8; the comment stays Shift-JIS and both read right.
    ASSERT_TRUE(Write("S", "Message", "\xE6\x97\xA5\xE6\x9C\xAC"));
    EXPECT_EQ(dir_.read(),
              "; \x93\xFA\x96\x7B\r\n[S]\r\nMessage=\xE6\x97\xA5\xE6\x9C\xAC\r\nScale=1\r\n");
    std::string out;
    GetPrivateProfileString("S", "Message", "", out, 128, "CONTROL.INI");
    EXPECT_EQ(out, "\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST_F(ProfileTest, CreatesMissingFoldersAndTheFilePrivately) {
    // Three folders are missing, and the write has to make all of them before it can make the
    // file.
    const std::string windir = dir_ / "a/b/corvanta";
    env_.Set("CORVANTA_WINDIR", windir);
    // Under this mask a folder asked for with 0700 comes out as 0500 and a file asked for with
    // 0600 as 0400, so passing the mode at creation is not enough.
    const mode_t oldMask = ::umask(0277);  // the modes must not depend on the caller's umask
    // The result is kept and checked after the mask is restored. A failed ASSERT leaves the test
    // at once, and the odd mask would stay in force for the tests that follow.
    const bool written = Write("S", "k", "v");
    ::umask(oldMask);
    ASSERT_TRUE(written);
    EXPECT_EQ(test_support::ReadBytes(windir + "/CONTROL.INI"), "[S]\nk=v\n");
    EXPECT_EQ(ModeOf(windir + "/CONTROL.INI"), 0600u);
    for (const std::string& folder : {dir_ / "a", dir_ / "a/b", windir}) {
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    }
    EXPECT_EQ(Listing(windir), "CONTROL.INI ");
}

// The old file's mode is not carried over: a replacement gets 0600 whether the old one was wider
// or narrower. The file with 0400 cannot be opened for writing by an ordinary owner, yet it can be
// replaced, as that takes write permission on the folder.
TEST_F(ProfileTest, AWrittenFileIsAlwaysPrivate) {
    // The file may hold the password verifier, so a readable old file does not stay readable.
    for (const unsigned mode : {0644u, 0666u, 0400u}) {
        dir_.write("[S]\nk=1\n");
        ASSERT_EQ(::chmod((dir_ / "CONTROL.INI").c_str(), mode), 0);
        ASSERT_TRUE(Write("S", "k", "2"));
        EXPECT_EQ(ModeOf((dir_ / "CONTROL.INI")), 0600u) << std::oct << mode;
        struct stat st {};
        ASSERT_EQ(::stat((dir_ / "CONTROL.INI").c_str(), &st), 0);
        // The new file belongs to the effective user of the process that wrote it.
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

TEST_F(ProfileTest, ReplacesTheFileInsteadOfRewritingIt) {
    // A reader that opened the old file keeps seeing it whole: the write made a new file.
    dir_.write("[S]\nk=old\n");
    // An open descriptor stays with the file it was opened on, even after another file takes over
    // the name. Had the write changed the file in place, this descriptor would show the new text.
    const int reader = ::open((dir_ / "CONTROL.INI").c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(Write("S", "k", "new"));
    char buf[64] = {};
    const ssize_t n = ::pread(reader, buf, sizeof buf, 0);
    ::close(reader);
    // A failed pread gives -1, which must not be cast to a huge length; it then counts as empty
    // text and fails the comparison.
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "[S]\nk=old\n");
    EXPECT_EQ(dir_.read(), "[S]\nk=new\n");
    EXPECT_EQ(Listing(dir_.path()), "CONTROL.INI ");
}

TEST_F(ProfileTest, WritesThroughASymbolicLink) {
    test_support::WriteBytes(dir_ / "real.ini", "[S]\nk=1\n");
    // The link's target is relative, so it is resolved from the folder of the link and not from
    // the working directory.
    ASSERT_EQ(::symlink("real.ini", (dir_ / "CONTROL.INI").c_str()), 0);
    ASSERT_TRUE(Write("S", "k", "2"));
    EXPECT_EQ(test_support::ReadBytes(dir_ / "real.ini"), "[S]\nk=2\n");
    struct stat st {};
    // A new file renamed over the link's own name would turn the link into a plain file. lstat
    // looks at the link itself, where stat would follow it and miss that.
    ASSERT_EQ(::lstat((dir_ / "CONTROL.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(ProfileTest, FailsWhereTheFileCannotBeAndSaysWhy) {
    // Each of these fails even for root, so the test runs everywhere.
    using platform::ProfileWriteError;
    // Returns the full result, since these cases check the reason and the path it names, not just
    // that the write failed.
    const auto write = [](const std::string& file) {
        return platform::WritePrivateProfileStrings("S", {{"k", "v"}}, file);
    };
    ASSERT_EQ(::mkdir((dir_ / "CONTROL.INI").c_str(), 0700), 0);
    auto result = write("CONTROL.INI");
    EXPECT_EQ(result.error, ProfileWriteError::NotAFile);
    EXPECT_EQ(result.path, (dir_ / "CONTROL.INI"));
    EXPECT_FALSE(Write("S", "k", "v"));
    EXPECT_EQ(Listing(dir_.path()), "CONTROL.INI ");

    test_support::WriteBytes(dir_ / "plain", "not a folder\n");
    // The wanted folder lies below a plain file and cannot be made. The reported path is that
    // file, the part that is in the way, and not the longer path that was asked for.
    env_.Set("CORVANTA_WINDIR", dir_ / "plain/corvanta");
    result = write("CONTROL.INI");
    EXPECT_EQ(result.error, ProfileWriteError::NotAFolder);
    EXPECT_EQ(result.path, dir_ / "plain");
    result = write(dir_ / "plain/x.ini");  // the folder's path runs through the file
    EXPECT_EQ(result.error, ProfileWriteError::NotAFolder);
    EXPECT_EQ(result.path, dir_ / "plain");
    EXPECT_EQ(test_support::ReadBytes(dir_ / "plain"), "not a folder\n");

    env_.Set("CORVANTA_WINDIR", dir_.path());
    // The target's folder is missing as well. The result names the link, which is what the caller
    // can find and mend, and the listing below shows that no folder "nowhere" was made.
    ASSERT_EQ(::symlink("nowhere/x.ini", (dir_ / "dangling.ini").c_str()), 0);
    result = write(dir_ / "dangling.ini");
    EXPECT_EQ(result.error, ProfileWriteError::BrokenLink);
    EXPECT_EQ(result.path, dir_ / "dangling.ini");
    // A device would take the bytes and lose them, so a write to it has to be refused and not
    // reported as done.
    EXPECT_EQ(write("/dev/null").error, ProfileWriteError::NotAFile);
    EXPECT_EQ(Listing(dir_.path()), "CONTROL.INI dangling.ini plain ");

    env_.Set("CORVANTA_WINDIR", std::nullopt);
    env_.Set("XDG_CONFIG_HOME", std::nullopt);
    env_.Set("HOME", std::nullopt);
    EXPECT_EQ(write("CONTROL.INI").error, ProfileWriteError::NoFolderKnown);
}

TEST_F(ProfileTest, FifosAndDevicesAreNoFileAndNeverWaitedFor) {
    using platform::ProfileWriteError;
    // Opening a FIFO for reading normally waits until some process opens it for writing. None does
    // here, so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir_ / "CONTROL.INI").c_str(), 0600), 0);
    std::string out;
    platform::GetPrivateProfileString("S", "k", "default", out, 128, "CONTROL.INI");
    EXPECT_EQ(out, "default");
    EXPECT_EQ(platform::WritePrivateProfileStrings("S", {{"k", "v"}}, "CONTROL.INI").error,
              ProfileWriteError::NotAFile);
    ::unlink((dir_ / "CONTROL.INI").c_str());
    // Behind the link is a device that gives zero bytes without end. The kind of file has to be
    // judged after following the link, or the read would go on to the device.
    ASSERT_EQ(::symlink("/dev/zero", (dir_ / "CONTROL.INI").c_str()), 0);
    platform::GetPrivateProfileString("S", "k", "default", out, 128, "CONTROL.INI");
    EXPECT_EQ(out, "default");
    EXPECT_EQ(platform::WritePrivateProfileStrings("S", {{"k", "v"}}, "CONTROL.INI").error,
              ProfileWriteError::NotAFile);
    EXPECT_EQ(Listing(dir_.path()), "CONTROL.INI ") << "a failed write leaves the folder as it was";
}

TEST_F(ProfileTest, AHugeFileIsReadAsFarAsTheBoundAndNeverWritten) {
    // Keys in the first MiB read as usual; past it nothing is read, and a write, which would have
    // to drop the rest, is refused with the file left as it was.
    std::string huge = "[S]\nk=near\n" + std::string(platform::kMaxProfileBytes, ';') + "\nfar=x\n";
    // The first eleven bytes hold the section and k, and the semicolons after them are as many as
    // the bound. The bound therefore falls inside that comment line, and "far" lies beyond it.
    dir_.write(huge);
    std::string out;
    platform::GetPrivateProfileString("S", "k", "", out, 128, "CONTROL.INI");
    EXPECT_EQ(out, "near");
    platform::GetPrivateProfileString("S", "far", "none", out, 128, "CONTROL.INI");
    EXPECT_EQ(out, "none");
    // The key to replace is within reach, but the file as a whole is over the bound, and that
    // alone decides the refusal.
    const auto result = platform::WritePrivateProfileStrings("S", {{"k", "v"}}, "CONTROL.INI");
    EXPECT_EQ(result.error, platform::ProfileWriteError::TooLarge);
    EXPECT_EQ(test_support::ReadBytes((dir_ / "CONTROL.INI")), huge);
    EXPECT_EQ(Listing(dir_.path()), "CONTROL.INI ");
}

TEST_F(ProfileTest, AWriteCutShortLeavesTheOldFileAndNoTemporaryFile) {
    // A file size limit makes the write of the new file fail part way, as a full disk would,
    // and it does so for root too.
    const std::string before = "[S]\r\nMessage=" + std::string(100, 'm') + "\r\n";
    dir_.write(before);
    platform::ProfileWriteResult result;
    {
        // The limit applies to the whole process, so it lives in a block of its own that ends
        // before the checks and the later tests. Going over it also raises SIGXFSZ, whose default
        // action would end the process before an error could be returned.
        const test_support::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Set());
        result = platform::WritePrivateProfileStrings("S", {{"Message", std::string(100, 'n')}},
                                                      "CONTROL.INI");
    }
    EXPECT_EQ(result.error, platform::ProfileWriteError::DiskFull);
    // The reason is the same as for a full disk, and the system's error number tells the two
    // apart.
    EXPECT_EQ(result.errnum, EFBIG);
    EXPECT_EQ(dir_.read(), before);
    EXPECT_EQ(Listing(dir_.path()), "CONTROL.INI ");
}

// Runs once with a file to replace and once with none, where the failed write must not leave a new
// one.
TEST_F(ProfileTest, FailsInAReadOnlyFolder) {
    // The write runs in a child process where the folder takes no writes, for root too.
    for (const std::optional<std::string>& before :
         {std::optional<std::string>("[S]\nk=1\n"), std::optional<std::string>()}) {
        SCOPED_TRACE(before ? "replacing the file" : "making the file");
        if (before) dir_.write(*before);
        const test_support::ReadOnlyRun run =
            test_support::RunWithReadOnlyFolder(dir_.path(), [] { return Write("S", "k", "2"); });
        // The outcome of the write means something only if the child really ran, so that is
        // asserted first.
        ASSERT_TRUE(run.ran) << run.how;
        EXPECT_FALSE(run.result) << "the write reported success, " << run.how;
        // ReadBytes gives an optional, so one comparison covers both passes: the old text is
        // unchanged, or there is still no file.
        EXPECT_EQ(test_support::ReadBytes(dir_ / "CONTROL.INI"), before);
        EXPECT_EQ(Listing(dir_.path()), before ? "CONTROL.INI " : "");
        EXPECT_EQ(ModeOf(dir_.path()), 0700u) << "the folder's mode is given back";
        RecordProperty("read_only_by", run.how);
        // The second pass expects an empty folder, so the first has to take its file away.
        if (before) {
            ASSERT_EQ(::unlink((dir_ / "CONTROL.INI").c_str()), 0);
        }
    }
}

}  // namespace
