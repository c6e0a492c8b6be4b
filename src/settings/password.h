// The stored form of the password: its length and a salted, slow one-way hash (Argon2id), as
// "n:$argon2id$v=19$...". The plain text is never kept; only this verifier is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace settings {

/// The answer of a password check. CouldNotCheck means the check itself could not run (the hash
/// needs about 64 MiB of memory for a moment, or the verifier is unusable): it says nothing about
/// whether the typed text is right.
enum class PasswordCheck { Match, NoMatch, CouldNotCheck };

/// Makes the verifier of `plain` (UTF-8, at most kMaxTextChars characters). The empty
/// password gives the empty text, which means "no password". Returns nothing when no verifier can
/// be made, and then puts one plain sentence saying why into `why` (when given). A verifier is at
/// most 127 characters long, so it reads back whole from CONTROL.INI.
std::optional<std::string> NewPasswordVerifier(std::string_view plain, std::string* why = nullptr);

/// True when `verifier` is a well-formed verifier (length prefix and an Argon2id hash string
/// whose costs this program can afford).
bool IsPasswordVerifier(std::string_view verifier);

/// The password's length n in characters (code points), as recorded in the verifier; 0 when
/// there is no password (the empty text) or `verifier` is not a well-formed verifier. The dialogs
/// check the typed text at exactly n.
int PasswordLength(std::string_view verifier);

/// Whether `typed` (UTF-8) is the password of `verifier`. Exact and case-sensitive. A typed text
/// of another length is NoMatch without hashing; a verifier that is not well-formed, or a hash
/// that cannot be computed, is CouldNotCheck.
PasswordCheck CheckPassword(std::string_view verifier, std::string_view typed);

/// Whether `typedUtf8` is the current password held as `verifier`. With no password set (the
/// empty verifier) the empty text is the password: Match for it, NoMatch for anything else.
PasswordCheck IsCurrentPassword(std::string_view verifier, std::string_view typedUtf8);

}  // namespace settings
