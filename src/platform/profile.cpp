// Profile files. Reading and writing share one parser that splits the file into lines and keeps
// each line's bytes and line ending, so a write can put back every line it does not change
// exactly as it was. Every write replaces the whole file at once (see platform/files.h), so the
// old file is never touched.
#include "platform/profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

#include "platform/files.h"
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

enum class LineKind { Other, Section, Key };

struct Line {
    std::string bytes;   // the line as the file holds it, without its line ending
    std::string ending;  // "\n", "\r\n", "\r", or "" for a last line without one
    bool bom = false;    // the file's first line starts with a byte order mark
    LineKind kind = LineKind::Other;
    std::string name;   // section or key name (UTF-8), without blanks around it
    std::string value;  // a key's value (UTF-8) without blanks and enclosing quotes
};

struct Profile {
    std::vector<Line> lines;
    std::string newline = "\n";  // the ending for new lines: the one the file's first line uses
};

// Comments, blank lines, lines without "=" and a "[" without its "]" stay Other: they are kept
// but hold no key and open no section. The line is decoded on its own before it is looked at,
// because a Shift-JIS character may have "[" or "]" as its second byte.
void Classify(Line& line) {
    std::string_view raw = line.bytes;
    if (line.bom) raw.remove_prefix(kByteOrderMark.size());
    const std::string text = Utf8FromFile(raw);
    std::string_view body = Trim(text);
    if (body.empty() || body.front() == ';') return;
    if (body.front() == '[') {
        const auto close = body.find(']');
        if (close == std::string_view::npos) return;
        line.kind = LineKind::Section;
        line.name = Trim(body.substr(1, close - 1));
        return;
    }
    const auto eq = body.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = LineKind::Key;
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
        if (line.kind == LineKind::Section) {
            if (place.section) break;
            if (SameName(line.name, section)) place.section = place.lastEntry = i;
        } else if (place.section && line.kind == LineKind::Key) {
            place.lastEntry = i;
            if (!place.key && SameName(line.name, key)) place.key = i;
        }
    }
    return place;
}

// ---- Reading ----------------------------------------------------------------------------------

std::optional<Profile> Load(std::string_view file) {
    const std::string path = ProfilePath(file);
    if (path.empty()) return std::nullopt;
    std::string bytes;
    bool missing = false;
    if (!ReadPlainFile(path, bytes, missing, kMaxProfileBytes).ok() || missing) {
        return std::nullopt;
    }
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
    return static_cast<int>(Utf8Length(out));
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
    if (!IsValidSection(section)) return {FileError::InvalidText, 0, {}};
    for (const auto& [key, value] : entries) {
        if (!IsValidKey(key) || !IsValidUtf8(value)) return {FileError::InvalidText, 0, {}};
    }
    const std::string given = ProfilePath(file);
    if (given.empty()) return {FileError::NoFolderKnown, 0, {}};
    const std::string path = FollowLink(given);
    if (path.empty()) return {FileError::BrokenLink, ENOENT, given};

    std::string bytes;
    bool missing = false;
    bool cut = false;
    ProfileWriteResult read = ReadPlainFile(path, bytes, missing, kMaxProfileBytes, &cut);
    if (read.error == FileError::NotAFolder) read.path = FirstNonFolder(path);
    if (!read.ok()) return read;
    // Written back, a file read only in part would lose the rest.
    if (cut) return {FileError::TooLarge, EFBIG, path};
    if (missing) {
        if (ProfileWriteResult made = MakeFolders(FolderOf(path)); !made.ok()) return made;
    }
    Profile profile = Parse(bytes);
    for (const auto& [key, value] : entries) SetValue(profile, section, key, StoredValue(value));
    return ReplaceFile(path, Serialize(profile));
}

}  // namespace platform
