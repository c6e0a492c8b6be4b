// The profile reader and writer on any file and any batch of keys. The input is the file's bytes,
// then the section, then keys and values, separated by the two bytes FF FF:
//
//   file FF FF section FF FF key FF FF value FF FF key FF FF value ...
//
// Properties: reading never fails and gives at most size - 1 characters of valid UTF-8; a write
// either happens, or is refused and leaves the file and its folder exactly as they were; what is
// written reads back; every key not written reads as before; every line not rewritten keeps its
// bytes; no text can add a section; writing the same again changes nothing; the file is 0600 and
// no temporary file is left.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr std::string_view kSeparator = "\xFF\xFF";
constexpr const char* kFile = "CONTROL.INI";
constexpr int kBig = 1 << 20;

const std::string& Folder() {
    static const std::string folder = [] {
        // In memory where there is a tmpfs, so that the syncs of every write cost nothing.
        struct stat shm {};
        const bool inMemory = ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) &&
                              ::access("/dev/shm", W_OK) == 0;
        std::string name = std::string(inMemory ? "/dev/shm" : "/tmp") + "/corvanta-fuzz-XXXXXX";
        if (!::mkdtemp(name.data())) FuzzFail("no temporary folder");
        ::setenv("CORVANTA_WINDIR", name.c_str(), 1);
        static const std::string removeAtExit = name;
        std::atexit([] { std::system(("rm -rf '" + removeAtExit + "'").c_str()); });
        return name;
    }();
    return folder;
}

std::vector<std::string> Listing() {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(Folder().c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void Clear() {
    for (const std::string& name : Listing()) ::unlink((Folder() + "/" + name).c_str());
}

std::string Bytes() {
    std::ifstream in(Folder() + "/" + kFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Split(std::string_view input) {
    std::vector<std::string> parts;
    for (;;) {
        const auto at = input.find(kSeparator);
        parts.emplace_back(input.substr(0, at));
        if (at == std::string_view::npos) return parts;
        input.remove_prefix(at + kSeparator.size());
    }
}

// Lines with their endings (LF, CRLF or CR alone), as a reader of the file sees them.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        auto end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            end = text.size();
        } else {
            end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
        }
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

// The old lines that are not in a longest common subsequence of the old and the new lines: the
// ones the write replaced. The old last line `loose` (one without a line ending) also matches
// itself with an ending added.
std::vector<std::size_t> Replaced(const std::vector<std::string>& a,
                                  const std::vector<std::string>& b, bool loose) {
    const auto same = [&](std::size_t i, const std::string& y) {
        const std::string& x = a[i];
        if (x == y) return true;
        return loose && i + 1 == a.size() && y.size() > x.size() &&
               y.compare(0, x.size(), x) == 0 &&
               y.find_first_not_of("\r\n", x.size()) == std::string::npos;
    };
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::size_t> table((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& {
        return table[i * (m + 1) + j];
    };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            at(i, j) = same(i, b[j]) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::vector<std::size_t> replaced;
    for (std::size_t i = 0, j = 0; i < n;) {
        if (j < m && same(i, b[j]) && at(i, j) == at(i + 1, j + 1) + 1) {
            ++i;
            ++j;
        } else if (j < m && at(i, j + 1) >= at(i + 1, j)) {
            ++j;
        } else {
            replaced.push_back(i++);
        }
    }
    return replaced;
}

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

std::string Fold(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string Read(const std::string& section, const std::string& key, int size = kBig) {
    std::string out;
    const int n = platform::GetPrivateProfileString(section, key, "\x01missing", out, size, kFile);
    if (!platform::IsValidUtf8(out)) FuzzFail("a read gave text that is not UTF-8");
    if (size > 0 && (n != static_cast<int>(platform::Utf8Length(out)) || n > size - 1)) {
        FuzzFail("a read gave the wrong count or too many characters");
    }
    return out;
}

// Section and key names as they may appear in the file, to probe what a write must not change.
std::set<std::string> NamesIn(const std::vector<std::string>& lines, bool sections) {
    std::set<std::string> names;
    for (const std::string& raw : lines) {
        const std::string line = platform::Utf8FromFile(raw);
        if (sections) {
            const auto open = line.find('['), close = line.find(']');
            if (open != std::string::npos && close != std::string::npos && close > open) {
                names.insert(Trim(line.substr(open + 1, close - open - 1)));
            }
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            names.insert(Trim(line.substr(0, eq)));
        }
        if (names.size() >= 12) break;
    }
    return names;
}

std::size_t Headers(const std::vector<std::string>& lines) {
    std::size_t n = 0;
    for (const std::string& raw : lines) {
        const std::string line = Trim(platform::Utf8FromFile(raw));
        if (!line.empty() && line.front() == '[' && line.find(']') != std::string::npos) ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts =
        Split(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string& before = parts[0];
    const std::string section = parts.size() > 1 ? parts[1] : "S";
    std::vector<platform::ProfileEntry> entries;
    for (std::size_t i = 2; i + 1 < parts.size() && entries.size() < 8; i += 2) {
        entries.emplace_back(parts[i], parts[i + 1]);
    }
    if (entries.empty()) entries.emplace_back("k", parts.size() > 2 ? parts[2] : "v");

    Folder();
    Clear();
    std::ofstream(Folder() + "/" + kFile, std::ios::binary) << before;
    ::chmod((Folder() + "/" + kFile).c_str(), 0644);

    // Reading: small buffers too.
    const std::vector<std::string> oldLines = Lines(before);
    const std::set<std::string> sections = NamesIn(oldLines, true);
    std::set<std::string> keys = NamesIn(oldLines, false);
    for (const auto& entry : entries) keys.insert(entry.first);
    for (int small : {0, 1, 2, 5}) Read(section, entries[0].first, small);
    (void)platform::GetPrivateProfileInt(section, entries[0].first, 9, kFile);

    std::map<std::pair<std::string, std::string>, std::string> earlier;
    for (const auto& s : sections) {
        for (const auto& k : keys) earlier[{s, k}] = Read(s, k);
    }

    const platform::ProfileWriteResult result =
        platform::WritePrivateProfileStrings(section, entries, kFile);
    if (!result.ok()) {
        if (Bytes() != before) FuzzFail("a refused write changed the file");
        if (Listing() != std::vector<std::string>{kFile}) FuzzFail("a refused write left a file");
        return 0;
    }
    const std::string after = Bytes();
    if (Listing() != std::vector<std::string>{kFile}) FuzzFail("a write left a temporary file");
    struct stat st {};
    if (::stat((Folder() + "/" + kFile).c_str(), &st) != 0 || (st.st_mode & 07777) != 0600) {
        FuzzFail("the written file is not 0600");
    }

    // What is written reads back; the last value of a key given twice wins.
    std::map<std::string, std::string> written;
    for (const auto& [key, value] : entries) {
        std::string expected = value;
        std::replace_if(
            expected.begin(), expected.end(),
            [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
        written[Fold(Trim(key))] = expected;
    }
    for (const auto& [key, value] : entries) {
        if (Read(section, key) != written[Fold(Trim(key))])
            FuzzFail("a written value reads back wrong");
    }
    // Every other key reads as before.
    for (const auto& [where, value] : earlier) {
        const bool sameSection = Fold(Trim(where.first)) == Fold(Trim(section));
        if (sameSection && written.contains(Fold(Trim(where.second)))) continue;
        if (Read(where.first, where.second) != value)
            FuzzFail("a key that was not written changed");
    }
    // Every line not rewritten keeps its bytes; each entry rewrites or adds at most one line, and
    // only the section's own header can be added.
    const std::vector<std::string> newLines = Lines(after);
    const bool loose =
        !oldLines.empty() && oldLines.back().find_first_of("\r\n") == std::string::npos;
    if (oldLines.size() <= 300 && newLines.size() <= 300) {
        std::set<std::string> rewritten;
        for (std::size_t i : Replaced(oldLines, newLines, loose)) {
            const std::string line = platform::Utf8FromFile(oldLines[i]);
            const auto eq = line.find('=');
            const std::string key = eq == std::string::npos ? "" : Fold(Trim(line.substr(0, eq)));
            if (!written.contains(key) || !rewritten.insert(key).second) {
                FuzzFail("a line that was not written changed");
            }
        }
    }
    if (newLines.size() > oldLines.size() + entries.size() + 1) FuzzFail("a write added lines");
    if (Headers(newLines) > Headers(oldLines) + 1) FuzzFail("a write added a second section");

    // The same write again changes nothing.
    if (!platform::WritePrivateProfileStrings(section, entries, kFile).ok() || Bytes() != after) {
        FuzzFail("writing the same again changed the file");
    }
    return 0;
}
