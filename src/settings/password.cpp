#include "settings/password.h"

#include <sodium.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/text.h"

namespace settings {

namespace {
constexpr std::string_view kHashPrefix = "$argon2id$v=19$m=";
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;  // 16
constexpr std::size_t kHashBytes = 32;                       // what crypto_pwhash_str stores

// The costs a stored verifier may ask for: at most what libsodium calls "sensitive" (1 GiB and
// four passes), so a hand-edited file cannot make a check run for minutes.
constexpr unsigned long long kMaxMemoryKiB = crypto_pwhash_MEMLIMIT_SENSITIVE / 1024;
constexpr unsigned long long kMinMemoryKiB = crypto_pwhash_MEMLIMIT_MIN / 1024;
constexpr unsigned long long kMaxPasses = crypto_pwhash_OPSLIMIT_SENSITIVE;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A verifier taken apart: "n:$argon2id$v=19$m=M,t=T,p=1$<salt>$<hash>", salt and hash in
// unpadded base64.
struct Parsed {
    int length = 0;
    unsigned long long memoryKiB = 0;
    unsigned long long passes = 0;
    std::array<unsigned char, kSaltBytes> salt{};
    std::array<unsigned char, kHashBytes> hash{};
};

// Reads a decimal number without sign or leading zero at the start of `s`, then expects `next`.
bool Number(std::string_view& s, unsigned long long& out, std::string_view next) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec != std::errc() || r.ptr == s.data() || (s[0] == '0' && r.ptr - s.data() > 1)) {
        return false;
    }
    s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
    if (!s.starts_with(next)) return false;
    s.remove_prefix(next.size());
    return true;
}

// Decodes unpadded standard base64 into exactly `out.size()` bytes.
template <std::size_t N>
bool Base64(std::string_view text, std::array<unsigned char, N>& out) {
    if (text.size() !=
        sodium_base64_ENCODED_LEN(N, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) - 1) {
        return false;
    }
    std::size_t len = 0;
    const char* end = nullptr;
    return sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                             sodium_base64_VARIANT_ORIGINAL_NO_PADDING) == 0 &&
           len == N && end == text.data() + text.size();
}

bool Parse(std::string_view verifier, Parsed& out) {
    if (!SodiumReady()) return false;
    const std::size_t colon = verifier.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 4) return false;
    int n = 0;
    const auto r = std::from_chars(verifier.data(), verifier.data() + colon, n);
    if (r.ec != std::errc() || r.ptr != verifier.data() + colon || n < 1 || n > kMaxTextChars) {
        return false;
    }
    std::string_view s = verifier.substr(colon + 1);
    if (!s.starts_with(kHashPrefix)) return false;
    s.remove_prefix(kHashPrefix.size());
    unsigned long long lanes = 0;
    if (!Number(s, out.memoryKiB, ",t=") || !Number(s, out.passes, ",p=") ||
        !Number(s, lanes, "$")) {
        return false;
    }
    if (lanes != 1 || out.passes < 1 || out.passes > kMaxPasses || out.memoryKiB < kMinMemoryKiB ||
        out.memoryKiB > kMaxMemoryKiB) {
        return false;
    }
    const std::size_t dollar = s.find('$');
    if (dollar == std::string_view::npos || !Base64(s.substr(0, dollar), out.salt) ||
        !Base64(s.substr(dollar + 1), out.hash)) {
        return false;
    }
    out.length = n;
    return true;
}

void Refused(std::string* why, std::string_view reason) {
    if (why) *why = "The password could not be set: " + std::string(reason);
}
}  // namespace

std::optional<std::string> NewPasswordVerifier(std::string_view plain, std::string* why) {
    const std::size_t n = platform::Utf8Length(plain);
    if (n == 0) return std::string();
    if (!platform::IsValidUtf8(plain)) {
        Refused(why, "it is not valid text.");
        return std::nullopt;
    }
    if (n > static_cast<std::size_t>(kMaxTextChars)) {
        Refused(why, "it is longer than " + std::to_string(kMaxTextChars) + " characters.");
        return std::nullopt;
    }
    if (!SodiumReady()) {
        Refused(why, "the cryptography library could not be started.");
        return std::nullopt;
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        Refused(why, "there is not enough free memory to compute its hash (it needs " +
                         std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE >> 20) + " MiB).");
        return std::nullopt;
    }
    return std::to_string(n) + ':' + hash;
}

bool IsPasswordVerifier(std::string_view verifier) {
    Parsed p;
    return Parse(verifier, p);
}

int PasswordLength(std::string_view verifier) {
    Parsed p;
    return Parse(verifier, p) ? p.length : 0;
}

// The hash is computed here rather than by crypto_pwhash_str_verify, which gives the same answer
// for a wrong password and for a hash it could not compute: here a failed computation is told
// apart, and the comparison takes the same time wherever the hashes differ.
PasswordCheck CheckPassword(std::string_view verifier, std::string_view typed) {
    Parsed p;
    if (!Parse(verifier, p)) return PasswordCheck::CouldNotCheck;
    if (platform::Utf8Length(typed) != static_cast<std::size_t>(p.length)) {
        return PasswordCheck::NoMatch;
    }
    std::array<unsigned char, kHashBytes> computed{};
    if (crypto_pwhash(computed.data(), computed.size(), typed.data(), typed.size(), p.salt.data(),
                      p.passes, static_cast<std::size_t>(p.memoryKiB * 1024),
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return PasswordCheck::CouldNotCheck;
    }
    const bool same = sodium_memcmp(computed.data(), p.hash.data(), kHashBytes) == 0;
    sodium_memzero(computed.data(), computed.size());
    return same ? PasswordCheck::Match : PasswordCheck::NoMatch;
}

PasswordCheck IsCurrentPassword(std::string_view verifier, std::string_view typedUtf8) {
    if (verifier.empty()) return typedUtf8.empty() ? PasswordCheck::Match : PasswordCheck::NoMatch;
    return CheckPassword(verifier, typedUtf8);
}

}  // namespace settings
