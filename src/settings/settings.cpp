#include "settings/settings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/profile.h"
#include "settings/password.h"

namespace settings {

namespace {
// Text values are read into a buffer of this size, so at most 127 characters come back.
constexpr int kBufferSize = 128;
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

void Write(const char* key, std::string_view value) {
    // Failures are silent: the settings in memory stay as they are and the old file stays intact.
    (void)platform::WritePrivateProfileString(kSection, key, value, kFile);
}

const char* FlagText(std::int16_t flag) { return flag != 0 ? "1" : "0"; }
}  // namespace

void LoadSettings(Settings& s) {
    s.Scale = LeadingNumber(ReadText("Scale", "1"));
    s.PWProtected = ReadInt("PWProtected", kMissing);
    if (s.PWProtected == kMissing) {
        WriteDefaultSettings();
        s.PWProtected = 0;
        s.Password.clear();
        s.CheckMessage = 0;
        s.Message.clear();
        return;
    }
    s.Password = ReadText("Password", "");
    // A value that is no verifier (an old scrambled password, a hand edit) counts as no password,
    // so nobody is locked out by a password that can never match.
    if (!IsPasswordVerifier(s.Password)) s.Password.clear();
    if (s.Password.empty()) s.PWProtected = 0;
    s.CheckMessage = ReadInt("CheckMessage", 0);
    s.Message = ReadText("Message", "");
}

void SaveSettings(const Settings& s) {
    Write("PWProtected", FlagText(s.PWProtected));
    Write("Password", s.Password);
    Write("CheckMessage", FlagText(s.CheckMessage));
    Write("Message", s.Message);
    Write("Scale", ScaleText(s.Scale));
}

void WriteDefaultSettings() {
    Write("PWProtected", "0");
    Write("Password", "");
    Write("CheckMessage", "0");
    Write("Message", "");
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
        if (t[1] == 'H' || t[1] == 'h') return RadixNumber(t, 2, 16);
        if (t[1] == 'O' || t[1] == 'o') return RadixNumber(t, 2, 8);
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

}  // namespace settings
