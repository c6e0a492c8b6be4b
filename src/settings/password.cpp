#include "settings/password.h"

#include <sodium.h>

#include <charconv>
#include <string>

#include "platform/text.h"

namespace settings {

namespace {
constexpr std::string_view kHashPrefix = "$argon2id$";
constexpr int kMaxLength = 9999;  // keeps "n:" short; no one types a longer password

// The hash at the end: crypto_pwhash_STRBYTES-sized strings end in 32 bytes as unpadded base64.
constexpr std::size_t kHashChars = 43;

bool EndsInHash(std::string_view s) {
    const std::size_t dollar = s.rfind('$');
    if (dollar == std::string_view::npos || s.size() - dollar - 1 != kHashChars) return false;
    for (char c : s.substr(dollar + 1)) {
        const bool base64 = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!base64) return false;
    }
    return true;
}

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

struct Parsed {
    int length = 0;
    std::string hash;  // zero-terminated copy, as libsodium wants it
};

bool Parse(std::string_view verifier, Parsed& out) {
    const std::size_t colon = verifier.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 4) return false;
    int n = 0;
    const auto r = std::from_chars(verifier.data(), verifier.data() + colon, n);
    if (r.ec != std::errc() || r.ptr != verifier.data() + colon || n < 1) return false;
    const std::string_view hash = verifier.substr(colon + 1);
    if (hash.substr(0, kHashPrefix.size()) != kHashPrefix ||
        hash.size() >= crypto_pwhash_STRBYTES || !EndsInHash(hash)) {
        return false;
    }
    out.length = n;
    out.hash.assign(hash);
    if (!SodiumReady()) return false;
    // -1 means the text is no valid hash of this algorithm; 0 or 1 are both usable hashes.
    return crypto_pwhash_str_needs_rehash(out.hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
}
}  // namespace

std::string MakePasswordVerifier(std::string_view plain) {
    const std::size_t n = platform::CharCount(plain);
    if (n == 0 || n > kMaxLength || !SodiumReady()) return {};
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return {};  // out of memory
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

bool PasswordMatches(std::string_view verifier, std::string_view typed) {
    Parsed p;
    if (!Parse(verifier, p)) return false;
    if (platform::CharCount(typed) != static_cast<std::size_t>(p.length)) return false;
    return crypto_pwhash_str_verify(p.hash.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace settings
