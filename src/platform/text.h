// UTF-8 helpers and the decoding of old Japanese profile files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
/// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

/// Decodes Shift-JIS (Windows code page 932) into UTF-8. Bytes that do not decode become U+FFFD,
/// so the rest of the text survives.
std::string Cp932ToUtf8(std::string_view bytes);

/// Text read from a file as UTF-8: `bytes` unchanged when they already are valid UTF-8, else
/// decoded as code page 932.
std::string Utf8FromFile(std::string_view bytes);

/// Number of characters (code points) in the UTF-8 text `utf8`.
std::size_t Utf8Length(std::string_view utf8);

/// The first `maxChars` characters of the UTF-8 text `utf8`; never splits a multi-byte character.
std::string_view CutToChars(std::string_view utf8, std::size_t maxChars);

}  // namespace platform
