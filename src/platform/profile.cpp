// Profile files. Reading and writing share one parser that splits the file into lines and keeps
// each line's bytes and line ending, so a write can put back every line it does not change
// exactly as it was. Every write goes through a new file that replaces the old one atomically.
#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/text.h"
#include "platform/windir.h"

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsQuoted(std::string_view v) {
    return v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back();
}

std::string_view Unquote(std::string_view v) { return IsQuoted(v) ? v.substr(1, v.size() - 2) : v; }

// ---- The parser -------------------------------------------------------------------------------

enum class LineKind { kOther, kSection, kKey };

struct Line {
    std::string text;    // the line's bytes without its line ending
    std::string ending;  // "\n", "\r\n", or "" for a last line without a newline
    LineKind kind = LineKind::kOther;
    std::string name;   // section or key name as the file spells it, without blanks around it
    std::string value;  // a key's value without blanks and enclosing quotes
};

struct Profile {
    std::vector<Line> lines;
    std::string newline = "\n";  // the ending for new lines: the one the file's first line uses
};

// Comments, blank lines and lines without "=" stay kOther: they are kept but hold no key.
void Classify(Line& line, bool firstLine) {
    std::string_view body = line.text;
    if (firstLine && body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    body = Trim(body);
    if (body.empty() || body.front() == ';') return;
    if (body.front() == '[') {
        body.remove_prefix(1);
        line.kind = LineKind::kSection;
        line.name = Trim(body.substr(0, body.find(']')));
        return;
    }
    const auto eq = body.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = LineKind::kKey;
    line.name = Trim(body.substr(0, eq));
    line.value = Unquote(Trim(body.substr(eq + 1)));
}

Profile Parse(std::string_view text) {
    Profile profile;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        Line line;
        if (lf == std::string_view::npos) {
            line.text = text;
            text = {};
        } else {
            const bool crlf = lf > 0 && text[lf - 1] == '\r';
            line.text = text.substr(0, crlf ? lf - 1 : lf);
            line.ending = crlf ? "\r\n" : "\n";
            text.remove_prefix(lf + 1);
        }
        Classify(line, profile.lines.empty());
        profile.lines.push_back(std::move(line));
    }
    if (!profile.lines.empty() && profile.lines.front().ending == "\r\n") profile.newline = "\r\n";
    return profile;
}

std::string Serialize(const Profile& profile) {
    std::string out;
    for (const Line& line : profile.lines) out += line.text + line.ending;
    return out;
}

// Where a key is, or where it would go. Only the first section of a name counts, and in it only
// the first key of a name.
struct Place {
    std::optional<std::size_t> section;  // the section's header line
    std::optional<std::size_t> key;      // the key's line
    std::size_t lastEntry = 0;           // the section's last key line, else its header
};

Place Find(const Profile& profile, std::string_view section, std::string_view key) {
    Place place;
    section = Trim(section);
    key = Trim(key);
    for (std::size_t i = 0; i < profile.lines.size(); ++i) {
        const Line& line = profile.lines[i];
        if (line.kind == LineKind::kSection) {
            if (place.section) break;
            if (SameName(line.name, section)) place.section = place.lastEntry = i;
        } else if (place.section && line.kind == LineKind::kKey) {
            place.lastEntry = i;
            if (!place.key && SameName(line.name, key)) place.key = i;
        }
    }
    return place;
}

// ---- Files ------------------------------------------------------------------------------------

enum class ReadResult { kOk, kMissing, kFailed };

// Reads a regular file whole. A folder, a device or an unreadable file is kFailed, so that a write
// never replaces something it could not read.
ReadResult ReadFile(const std::string& path, std::string& bytes, mode_t& mode) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
    struct stat st {};
    ReadResult result = ReadResult::kOk;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = ReadResult::kFailed;
    } else {
        mode = st.st_mode & 07777;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = ReadResult::kFailed;
                break;
            }
            bytes.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

std::optional<Profile> Load(std::string_view file) {
    const std::string path = ProfilePath(file);
    if (path.empty()) return std::nullopt;
    std::string bytes;
    mode_t mode = 0;
    if (ReadFile(path, bytes, mode) != ReadResult::kOk) return std::nullopt;
    return Parse(ToUtf8(bytes));
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key,
                                  std::string_view file) {
    const auto profile = Load(file);
    if (!profile) return std::nullopt;
    const Place place = Find(*profile, section, key);
    if (!place.key) return std::nullopt;
    return profile->lines[*place.key].value;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates `folder` and its missing parents with mode 0700 (set explicitly, whatever the umask).
bool MakeFolders(const std::string& folder) {
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != '/') continue;
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) == 0) {
            if (::chmod(part.c_str(), 0700) != 0) return false;
            continue;
        }
        struct stat st {};
        if (errno != EEXIST || ::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Syncing the folder makes the rename itself durable. The new file is already in place when this
// runs, so a failure here cannot be undone and is not reported.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes `content` into a new file next to `path` and renames it over `path`, so that readers
// see either the old file or the new one, never a part of it.
bool ReplaceFile(const std::string& path, std::string_view content, mode_t mode) {
    const std::string folder = FolderOf(path);
    std::string temp =
        path.substr(0, path.rfind('/') + 1) + "." + path.substr(path.rfind('/') + 1) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

// A profile file reached through a symbolic link is replaced where the link points, so the link
// stays. A link that leads nowhere gives the empty text.
std::string FollowLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// ---- Writing ----------------------------------------------------------------------------------

bool HasLineBreakOrNul(std::string_view s) {
    using namespace std::string_view_literals;
    return s.find_first_of("\r\n\0"sv) != s.npos;
}

// A section name may not end its header early; a key name may not contain the "=" that ends it,
// nor start like a section header or a comment, or the written line would read back as one.
bool IsValidSection(std::string_view section) {
    return !HasLineBreakOrNul(section) && section.find(']') == section.npos;
}

bool IsValidKey(std::string_view key) {
    key = Trim(key);
    return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == key.npos &&
           key.front() != '[' && key.front() != ';';
}

// The text written after "=". Line breaks and NULs become blanks, so a value is always one line.
// Reading drops blanks around a value and one pair of enclosing quotes, so a value that would lose
// either is written in quotes and reads back as it was given.
std::string StoredValue(std::string_view value) {
    std::string v(value);
    std::replace_if(
        v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    const bool loose = !v.empty() && (kBlanks.find(v.front()) != kBlanks.npos ||
                                      kBlanks.find(v.back()) != kBlanks.npos);
    return (loose || IsQuoted(v)) ? '"' + v + '"' : v;
}

void InsertLine(Profile& profile, std::size_t pos, std::string text) {
    // A last line without a newline gets one before anything follows it.
    if (pos > 0 && profile.lines[pos - 1].ending.empty()) {
        profile.lines[pos - 1].ending = profile.newline;
    }
    Line line;
    line.text = std::move(text);
    line.ending = profile.newline;
    profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
}

void SetValue(Profile& profile, std::string_view section, std::string_view key,
              const std::string& value) {
    const Place place = Find(profile, section, key);
    if (place.key) {
        Line& line = profile.lines[*place.key];
        line.text = line.name + "=" + value;
    } else if (place.section) {
        InsertLine(profile, place.lastEntry + 1, std::string(Trim(key)) + "=" + value);
    } else {
        InsertLine(profile, profile.lines.size(), "[" + std::string(Trim(section)) + "]");
        InsertLine(profile, profile.lines.size(), std::string(Trim(key)) + "=" + value);
    }
}

}  // namespace

std::string ProfilePath(std::string_view file) {
    if (file.empty()) return {};
    if (file.find('/') != file.npos) return std::string(file);
    const std::string dir = GetWindowsDirectory();
    if (dir.empty()) return {};
    return dir + (dir.back() == '/' ? "" : "/") + std::string(file);
}

int GetPrivateProfileString(std::string_view section, std::string_view key,
                            std::string_view defaultText, std::string& out, int size,
                            std::string_view file) {
    out.clear();
    if (size <= 0) return 0;
    const auto value = Lookup(section, key, file);
    out = CutToChars(value ? std::string_view(*value) : defaultText,
                     static_cast<std::size_t>(size - 1));
    return static_cast<int>(CharCount(out));
}

std::int16_t GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                                  std::string_view file) {
    const auto value = Lookup(section, key, file);
    if (!value) return static_cast<std::int16_t>(std::clamp(defaultValue, INT16_MIN, INT16_MAX));
    int number = 0;
    for (char c : *value) {
        if (c < '0' || c > '9') break;
        number = std::min(number * 10 + (c - '0'), static_cast<int>(INT16_MAX));
    }
    return static_cast<std::int16_t>(number);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file) {
    if (!IsValidSection(section) || !IsValidKey(key)) return false;
    const std::string path = FollowLink(ProfilePath(file));
    if (path.empty()) return false;
    std::string bytes;
    mode_t mode = 0600;
    switch (ReadFile(path, bytes, mode)) {
        case ReadResult::kFailed:
            return false;
        case ReadResult::kMissing:
            if (!MakeFolders(FolderOf(path))) return false;
            break;
        case ReadResult::kOk:
            break;
    }
    // We write UTF-8 only: an old file in code page 932 is converted as a whole on its first write.
    Profile profile = Parse(ToUtf8(bytes));
    SetValue(profile, section, key, StoredValue(value));
    return ReplaceFile(path, Serialize(profile), mode);
}

}  // namespace platform
