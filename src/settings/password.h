// The stored form of the password: its length and a salted, slow one-way hash (Argon2id), as
// "n:$argon2id$v=19$...". The plain text is never kept; only this verifier is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

/// The longest password, in characters (code points), that has a verifier. The password boxes
/// refuse anything longer while the user types.
inline constexpr std::size_t kMaxPasswordChars = 127;

/// The answer of a password check. CouldNotCheck means the check itself could not run (the hash
/// needs about 64 MiB of memory for a moment, or the verifier is unusable): it says nothing about
/// whether the typed text is right.
enum class PasswordCheck { Match, NoMatch, CouldNotCheck };

/// Makes the verifier of `plain` (UTF-8, at most kMaxPasswordChars characters). The empty
/// password gives the empty text, which means "no password". Returns nothing when no verifier can
/// be made, and then puts one plain sentence saying why into `why` (when given). A verifier is at
/// most 127 characters long, so it reads back whole from CONTROL.INI.
std::optional<std::string> NewPasswordVerifier(std::string_view plain, std::string* why = nullptr);

/// As NewPasswordVerifier, but gives the empty text also when no verifier can be made. Kept for
/// the dialogs until they switch to NewPasswordVerifier.
std::string MakePasswordVerifier(std::string_view plain);

/// True when `verifier` is a well-formed verifier (length prefix and an Argon2id hash string
/// whose costs this program can afford).
bool IsPasswordVerifier(std::string_view verifier);

/// The password's length n in characters (code points), as recorded in the verifier; 0 when
/// `verifier` is not a well-formed verifier. The dialogs check the typed text at exactly n.
int PasswordLength(std::string_view verifier);

/// Whether `typed` (UTF-8) is the password of `verifier`. Exact and case-sensitive. A typed text
/// of another length is NoMatch without hashing; a verifier that is not well-formed, or a hash
/// that cannot be computed, is CouldNotCheck.
PasswordCheck CheckPassword(std::string_view verifier, std::string_view typed);

/// True only when CheckPassword gives Match.
bool PasswordMatches(std::string_view verifier, std::string_view typed);

/// The length in characters of the current password held as `verifier`: 0 when there is none
/// (the empty text) or when `verifier` is not a well-formed verifier.
int CurrentPasswordLength(std::string_view verifier);

/// Whether `typedUtf8` is the current password held as `verifier`. With no password set (the
/// empty verifier) the empty text is the password: Match for it, NoMatch for anything else.
PasswordCheck IsCurrentPassword(std::string_view verifier, std::string_view typedUtf8);

}  // namespace settings
