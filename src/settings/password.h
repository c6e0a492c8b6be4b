// The stored form of the password: its length and a salted, slow one-way hash (Argon2id), as
// "n:$argon2id$v=19$...". The plain text is never kept; only this verifier is.
#pragma once

#include <string>
#include <string_view>

namespace settings {

/// Makes the verifier of `plain` (UTF-8). Returns the empty text for an empty password, or when
/// the hash cannot be computed. The result is at most 127 characters long.
std::string MakePasswordVerifier(std::string_view plain);

/// True when `verifier` is a well-formed verifier (length prefix and an Argon2id hash string).
bool IsPasswordVerifier(std::string_view verifier);

/// The password's length n in characters (code points), as recorded in the verifier; 0 when
/// `verifier` is not a well-formed verifier. The dialogs check the typed text at exactly n.
int PasswordLength(std::string_view verifier);

/// True when `typed` (UTF-8) is the password of `verifier`. Exact and case-sensitive.
bool PasswordMatches(std::string_view verifier, std::string_view typed);

}  // namespace settings
