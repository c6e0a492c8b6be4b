// Profile files. Reading and writing share one parser that splits the file into lines and keeps
// each line's bytes and line ending, so a write can put back every line it does not change
// exactly as it was. Every write builds the whole new file in an unnamed temporary file in the
// same folder and then puts it in place with one rename, so the old file is never touched.
#include "platform/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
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

std::string_view TrimEnd(std::string_view s) {
    const auto last = s.find_last_not_of(kBlanks);
    return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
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
    std::string bytes;   // the line as the file holds it, without its line ending
    std::string ending;  // "\n", "\r\n", "\r", or "" for a last line without one
    bool bom = false;    // the file's first line starts with a byte order mark
    LineKind kind = LineKind::kOther;
    std::string name;   // section or key name (UTF-8), without blanks around it
    std::string value;  // a key's value (UTF-8) without blanks and enclosing quotes
};

struct Profile {
    std::vector<Line> lines;
    std::string newline = "\n";  // the ending for new lines: the one the file's first line uses
};

// Comments, blank lines, lines without "=" and a "[" without its "]" stay kOther: they are kept
// but hold no key and open no section. The line is decoded on its own before it is looked at,
// because a Shift-JIS character may have "[" or "]" as its second byte.
void Classify(Line& line) {
    std::string_view raw = line.bytes;
    if (line.bom) raw.remove_prefix(kByteOrderMark.size());
    const std::string text = ToUtf8(raw);
    std::string_view body = Trim(text);
    if (body.empty() || body.front() == ';') return;
    if (body.front() == '[') {
        const auto close = body.find(']');
        if (close == std::string_view::npos) return;
        line.kind = LineKind::kSection;
        line.name = Trim(body.substr(1, close - 1));
        return;
    }
    const auto eq = body.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = LineKind::kKey;
    line.name = Trim(body.substr(0, eq));
    line.value = Unquote(Trim(body.substr(eq + 1)));
}

// Lines end at LF, CRLF or a CR alone; "\r\r\n" is a line ending in CR followed by an empty line
// ending in CRLF, so no CR is ever part of a value. Neither byte occurs inside a Shift-JIS
// character, so the file can be split before it is decoded.
Profile Parse(std::string_view text) {
    Profile profile;
    while (!text.empty()) {
        Line line;
        const auto end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            line.bytes = text;
            text = {};
        } else {
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            line.bytes = text.substr(0, end);
            line.ending = text.substr(end, crlf ? 2 : 1);
            text.remove_prefix(end + line.ending.size());
        }
        line.bom = profile.lines.empty() && line.bytes.starts_with(kByteOrderMark);
        Classify(line);
        profile.lines.push_back(std::move(line));
    }
    if (!profile.lines.empty() && !profile.lines.front().ending.empty()) {
        profile.newline = profile.lines.front().ending;
    }
    return profile;
}

std::string Serialize(const Profile& profile) {
    std::string out;
    for (const Line& line : profile.lines) out += line.bytes + line.ending;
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

ProfileWriteResult Failure(ProfileWriteError error, int errnum, std::string path) {
    return {error, errnum, std::move(path)};
}

// The kind of failure that a system error stands for.
ProfileWriteResult SystemFailure(int errnum, std::string path) {
    ProfileWriteError error = ProfileWriteError::kOther;
    switch (errnum) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            error = ProfileWriteError::kDiskFull;
            break;
        case EROFS:
            error = ProfileWriteError::kReadOnly;
            break;
        case EACCES:
        case EPERM:
            error = ProfileWriteError::kNoPermission;
            break;
        case ENOTDIR:
            error = ProfileWriteError::kNotAFolder;
            break;
        case EISDIR:
            error = ProfileWriteError::kNotAFile;
            break;
        default:
            break;
    }
    return Failure(error, errnum, std::move(path));
}

// Reads a plain file whole. A missing file gives nullopt with `missing` set; a folder, a device
// or an unreadable file is a failure, so that a write never replaces something it could not read.
ProfileWriteResult ReadFile(const std::string& path, std::string& bytes, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            return {};
        }
        return SystemFailure(errno, path);
    }
    ProfileWriteResult result;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result = SystemFailure(errno, path);
    } else if (!S_ISREG(st.st_mode)) {
        result = Failure(ProfileWriteError::kNotAFile, 0, path);
    } else {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = SystemFailure(errno, path);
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
    bool missing = false;
    if (!ReadFile(path, bytes, missing).ok() || missing) return std::nullopt;
    return Parse(bytes);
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

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates `folder` and its missing parents with mode 0700 (set explicitly, whatever the umask).
ProfileWriteResult MakeFolders(const std::string& folder) {
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != '/') continue;
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) == 0) {
            if (::chmod(part.c_str(), 0700) != 0) return SystemFailure(errno, part);
            continue;
        }
        const int err = errno;
        struct stat st {};
        if (::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return Failure(ProfileWriteError::kNotAFolder, ENOTDIR, part);
        }
        return SystemFailure(err, FolderOf(part));
    }
    return {};
}

// The first part of `path`'s folder that is there but is no folder, for a ENOTDIR.
std::string FirstNonFolder(const std::string& path) {
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        const std::string part = path.substr(0, end);
        struct stat st {};
        if (::stat(part.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return part;
    }
    return FolderOf(path);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// ---- Temporary files --------------------------------------------------------------------------

// The new file gets a name of its own only for the moment between being linked into the folder
// and the rename, or for the whole write where the file system has no unnamed files. Those names
// are ".<file>.corvanta-tmp.<pid>.<six letters>", which nothing else uses, so a later write can
// find what a killed one left and remove it.
constexpr std::string_view kTempMark = ".corvanta-tmp.";

std::string TempPrefix(const std::string& base) { return "." + base + std::string(kTempMark); }

std::string NewTempName(const std::string& base) {
    static unsigned counter = 0;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) * 2654435761u +
                              static_cast<unsigned long long>(++counter) * 40503u +
                              static_cast<unsigned long long>(::getpid());
    std::string letters;
    constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 6; ++i) {
        letters += kAlphabet[seed % kAlphabet.size()];
        seed /= kAlphabet.size();
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    }
    return TempPrefix(base) + std::to_string(::getpid()) + "." + letters;
}

// Removes the temporary files of earlier writes of `base` whose process has ended. A write of a
// program still running keeps its file.
void RemoveStaleTemps(int dirfd, const std::string& base) {
    const int listfd = ::dup(dirfd);
    if (listfd < 0) return;
    DIR* dir = ::fdopendir(listfd);
    if (!dir) {
        ::close(listfd);
        return;
    }
    const std::string prefix = TempPrefix(base);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = name.substr(prefix.size());
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos || dot == 0) continue;
        long pid = 0;
        for (char c : rest.substr(0, dot)) {
            if (c < '0' || c > '9' || pid > INT_MAX / 10) {
                pid = -1;
                break;
            }
            pid = pid * 10 + (c - '0');
        }
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) ::unlinkat(dirfd, name.c_str(), 0);
}

// Puts the written and synced file `fd` into the folder under a new temporary name.
bool LinkUnnamed(int fd, int dirfd, const std::string& base, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NewTempName(base);
        if (::linkat(AT_FDCWD, self.c_str(), dirfd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

int CreateNamed(int dirfd, const std::string& base, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NewTempName(base);
        const int fd = ::openat(dirfd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes `content` into the new file `fd`, made mode 0600 whatever the umask, and syncs it.
ProfileWriteResult FillFile(int fd, std::string_view content, const std::string& path) {
    if (::fchmod(fd, 0600) != 0 || !WriteAll(fd, content) || ::fsync(fd) != 0) {
        return SystemFailure(errno, path);
    }
    return {};
}

// Makes the new file in the folder `dirfd`, gives it a temporary name in `name` and returns it
// still open (or -1). An unnamed file (O_TMPFILE) is written first and linked in only when it is
// whole, so that a write killed before that leaves nothing behind; where the file system has no
// unnamed files (or /proc is not there to link one), a named file is written instead, which the
// next write removes if this one is killed.
int WriteTemp(int dirfd, const std::string& folder, const std::string& path,
              std::string_view content, std::string& name, ProfileWriteResult& result) {
    const std::string base = NameOf(path);
    name.clear();
    int fd = ::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        result = FillFile(fd, content, path);
        if (result.ok() && LinkUnnamed(fd, dirfd, base, name)) return fd;
        if (result.ok()) result = SystemFailure(errno, folder);
        name.clear();
        ::close(fd);
        if (result.errnum != ENOENT) return -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        result = SystemFailure(errno, folder);
        return -1;
    }
    fd = CreateNamed(dirfd, base, name);
    if (fd < 0) {
        result = SystemFailure(errno, folder);
        name.clear();
        return -1;
    }
    result = FillFile(fd, content, path);
    if (result.ok()) return fd;
    ::close(fd);
    return -1;
}

// Writes `content` into a new file in `path`'s folder and renames it over `path`, so that readers
// see either the old file or the new one, never a part of it. On failure the new file is removed.
// The file is synced before it gets its name and closed only after the rename, so the named
// moment is as short as it can be.
ProfileWriteResult ReplaceFile(const std::string& path, std::string_view content) {
    const std::string folder = FolderOf(path);
    const int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) return SystemFailure(errno, folder);
    RemoveStaleTemps(dirfd, NameOf(path));

    std::string name;
    ProfileWriteResult result;
    const int fd = WriteTemp(dirfd, folder, path, content, name, result);
    if (result.ok() && ::renameat(dirfd, name.c_str(), dirfd, NameOf(path).c_str()) != 0) {
        result = SystemFailure(errno, folder);
    }
    if (!result.ok()) {
        if (!name.empty()) ::unlinkat(dirfd, name.c_str(), 0);
    } else {
        // Syncing the folder makes the rename itself durable. The new file is in place already,
        // so a failure here cannot be undone and is not reported.
        ::fsync(dirfd);
    }
    if (fd >= 0) ::close(fd);  // synced already: closing can lose nothing
    ::close(dirfd);
    return result;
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
    return IsValidUtf8(section) && !HasLineBreakOrNul(section) && section.find(']') == section.npos;
}

bool IsValidKey(std::string_view key) {
    key = Trim(key);
    return !key.empty() && IsValidUtf8(key) && !HasLineBreakOrNul(key) &&
           key.find('=') == key.npos && key.front() != '[' && key.front() != ';';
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
    // A last line without a line ending gets one before anything follows it.
    if (pos > 0 && profile.lines[pos - 1].ending.empty()) {
        profile.lines[pos - 1].ending = profile.newline;
    }
    Line line;
    line.bytes = std::move(text);
    line.ending = profile.newline;
    // A CR ending just before an empty line that ends in LF would read back as one CRLF and
    // swallow that line, so the new line ends in CRLF there.
    if (line.ending == "\r" && pos < profile.lines.size() && profile.lines[pos].bytes.empty() &&
        profile.lines[pos].ending == "\n") {
        line.ending = "\r\n";
    }
    Classify(line);
    profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
}

void SetValue(Profile& profile, std::string_view section, std::string_view key,
              const std::string& value) {
    const Place place = Find(profile, section, key);
    if (place.key) {
        // The key line is written anew, in UTF-8, with the key's spelling in the file.
        Line& line = profile.lines[*place.key];
        line.bytes = (line.bom ? std::string(kByteOrderMark) : "") + line.name + "=" + value;
        Classify(line);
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
    out = CutToChars(value ? std::string_view(*value) : TrimEnd(defaultText),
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

ProfileWriteResult WritePrivateProfileStrings(std::string_view section,
                                              const std::vector<ProfileEntry>& entries,
                                              std::string_view file) {
    if (!IsValidSection(section)) return Failure(ProfileWriteError::kInvalidText, 0, {});
    for (const auto& [key, value] : entries) {
        if (!IsValidKey(key) || !IsValidUtf8(value)) {
            return Failure(ProfileWriteError::kInvalidText, 0, {});
        }
    }
    const std::string given = ProfilePath(file);
    if (given.empty()) return Failure(ProfileWriteError::kNoFolderKnown, 0, {});
    const std::string path = FollowLink(given);
    if (path.empty()) return Failure(ProfileWriteError::kBrokenLink, ENOENT, given);

    std::string bytes;
    bool missing = false;
    ProfileWriteResult read = ReadFile(path, bytes, missing);
    if (read.error == ProfileWriteError::kNotAFolder) read.path = FirstNonFolder(path);
    if (!read.ok()) return read;
    if (missing) {
        if (ProfileWriteResult made = MakeFolders(FolderOf(path)); !made.ok()) return made;
    }
    Profile profile = Parse(bytes);
    for (const auto& [key, value] : entries) SetValue(profile, section, key, StoredValue(value));
    return ReplaceFile(path, Serialize(profile));
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file) {
    return WritePrivateProfileStrings(section, {{std::string(key), std::string(value)}}, file).ok();
}

bool IsProfileTemporaryName(std::string_view name) {
    return name.starts_with('.') && name.find(kTempMark) != std::string_view::npos;
}

}  // namespace platform
