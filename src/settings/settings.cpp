#include "settings/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "settings/password.h"

namespace settings {

namespace {
// Text values are read into a buffer of this size, so at most kMaxTextChars characters come back.
constexpr int kBufferSize = kMaxTextChars + 1;
// A PWProtected read as this value means the key is missing: a first start.
constexpr int kMissing = 9;

std::string ReadText(const char* key, const char* defaultText) {
    std::string value;
    platform::GetPrivateProfileString(kSection, key, defaultText, value, kBufferSize, kFile);
    return value;
}

std::int16_t ReadInt(const char* key, int defaultValue) {
    return platform::GetPrivateProfileInt(kSection, key, defaultValue, kFile);
}

bool IsFolder(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What went wrong, as the end of a sentence for the user.
std::string Reason(const platform::ProfileWriteResult& r) {
    using platform::ProfileWriteError;
    struct stat st {};
    switch (r.error) {
        case ProfileWriteError::None:
            return {};
        case ProfileWriteError::NoFolderKnown:
            return "no settings folder is known (none of CORVANTA_WINDIR, XDG_CONFIG_HOME and HOME "
                   "is set).";
        case ProfileWriteError::InvalidText:
            return "a setting holds text that cannot be stored.";
        case ProfileWriteError::NotAFile:
            return r.path +
                   (IsFolder(r.path, st) ? " is a folder, not a file." : " is not a file.");
        case ProfileWriteError::BrokenLink:
            return r.path + " is a link to a file that does not exist.";
        case ProfileWriteError::NotAFolder:
            return r.path + " is a file, not a folder.";
        case ProfileWriteError::ReadOnly:
            return "the folder " + r.path + " is on a read-only file system.";
        case ProfileWriteError::NoPermission:
            if (!IsFolder(r.path, st)) return "permission to read " + r.path + " was denied.";
            if (st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR) == 0) {
                return "the folder " + r.path + " is read-only.";
            }
            return "permission to write in the folder " + r.path + " was denied.";
        case ProfileWriteError::DiskFull:
            if (r.errnum == EDQUOT) return "the disk quota is used up.";
            if (r.errnum == EFBIG) return "the file would be larger than the file size limit.";
            return "the disk is full.";
        case ProfileWriteError::TooLarge:
            return r.path + " is larger than any settings file (over 1 MiB); it is left as it is.";
        case ProfileWriteError::Other:
            break;
    }
    return "writing " + r.path + " failed (" + std::strerror(r.errnum) + ").";
}

// Writes the keys in one replacement of the file. On failure the settings in memory and the old
// file stay as they are, and `why` says what happened.
bool Write(const std::vector<platform::ProfileEntry>& entries, std::string* why,
           const char* what = "The settings") {
    const platform::ProfileWriteResult result =
        platform::WritePrivateProfileStrings(kSection, entries, kFile);
    if (!result.ok() && why) *why = std::string(what) + " could not be saved: " + Reason(result);
    return result.ok();
}

const char* FlagText(std::int16_t flag) { return flag != 0 ? "1" : "0"; }
}  // namespace

namespace {
// The load itself; `firstStartWrites` says whether a first start writes the default keys.
void Load(Settings& s, bool firstStartWrites) {
    s.Scale = LeadingNumber(ReadText("Scale", "1"));
    s.PWProtected = ReadInt("PWProtected", kMissing);
    s.PasswordUnreadable = false;
    s.FirstStart = s.PWProtected == kMissing;
    if (s.FirstStart) {
        // A first start that cannot write goes on with the defaults; the file stays as it was.
        if (firstStartWrites) WriteDefaultSettings();
        s.PWProtected = 0;
        s.Password.clear();
        s.CheckMessage = 0;
        s.Message.clear();
        return;
    }
    s.Password = ReadText("Password", "");
    // A value that is no verifier (an old scrambled password, a hand edit) counts as no password,
    // so nobody is locked out by a password that can never match.
    if (!IsPasswordVerifier(s.Password)) {
        s.PasswordUnreadable = s.PWProtected != 0 && !s.Password.empty();
        s.Password.clear();
    }
    if (s.Password.empty()) s.PWProtected = 0;
    s.CheckMessage = ReadInt("CheckMessage", 0);
    s.Message = ReadText("Message", "");
}
}  // namespace

void LoadSettings(Settings& s) { Load(s, true); }

void LoadSettingsReadOnly(Settings& s) { Load(s, false); }

bool SaveSettings(const Settings& s, std::string* why) {
    return Write({{"PWProtected", FlagText(s.PWProtected)},
                  {"Password", s.Password},
                  {"CheckMessage", FlagText(s.CheckMessage)},
                  {"Message", s.Message},
                  {"Scale", ScaleText(s.Scale)}},
                 why);
}

bool SavePassword(const std::string& verifier, std::string* why) {
    return Write({{"Password", verifier}}, why, "The password");
}

bool WriteDefaultSettings(std::string* why) {
    return Write({{"PWProtected", "0"}, {"Password", ""}, {"CheckMessage", "0"}, {"Message", ""}},
                 why);
}

namespace {
bool Ignored(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

double RadixNumber(const std::string& t, std::size_t from, int radix) {
    double v = 0;
    for (std::size_t i = from; i < t.size() && DigitValue(t[i]) < radix; ++i) {
        v = v * radix + DigitValue(t[i]);
    }
    return v;
}
}  // namespace

double LeadingNumber(std::string_view text) {
    std::string t;
    t.reserve(text.size());
    for (char c : text) {
        if (!Ignored(c)) t += c;
    }
    if (t.size() >= 2 && t[0] == '&') {
        // Hundreds of digits overflow to infinity, which counts as too large.
        double v = -1;
        if (t[1] == 'H' || t[1] == 'h') v = RadixNumber(t, 2, 16);
        if (t[1] == 'O' || t[1] == 'o') v = RadixNumber(t, 2, 8);
        if (v >= 0) return std::isfinite(v) ? v : 0;
    }
    // Take the longest prefix of the form [sign] digits [. digits] [E [sign] digits].
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i > start;
    };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa = digits() || mantissa;
    }
    if (!mantissa) return 0;
    std::size_t end = i;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits()) end = i;
    }
    std::string number = t.substr(0, end);
    if (number[0] == '+') number.erase(0, 1);
    double v = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return 0;
    return v;
}

std::string ScaleText(double value) {
    if (!std::isfinite(value)) return "1";
    std::array<char, 512> buf{};
    // Fixed notation never has an exponent; the shortest form that reads back as the same number.
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (r.ec != std::errc()) return "1";
    std::string text(buf.data(), r.ptr);
    if (text == "-0") text = "0";
    return text;
}

bool ScaleInRange(double scale) { return scale >= kMinScale && scale <= kMaxScale; }

std::string ScaleRangeText(std::string_view between) {
    return ScaleText(kMinScale) + std::string(between) + ScaleText(kMaxScale);
}

}  // namespace settings
