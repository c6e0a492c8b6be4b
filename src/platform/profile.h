// Profile files (INI files) with the reading and writing rules of the Windows private-profile
// functions that the settings store was designed against. All texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// Full path of the profile file `file`: a name without a folder means the file of that name in
/// the Windows directory (see GetWindowsDirectory); a name with a folder is used as it is.
/// Returns the empty text when the Windows directory is unknown.
std::string ProfilePath(std::string_view file);

/// Copies the value of `key` in `section` of `file` into `out`, or `defaultText` when the key
/// (or the section, or the file) is missing. At most `size` - 1 characters (code points) are
/// copied. Returns the number of characters copied. Never creates the file.
int GetPrivateProfileString(std::string_view section, std::string_view key,
                            std::string_view defaultText, std::string& out, int size,
                            std::string_view file);

/// The value of `key` read as a whole decimal number: its leading decimal digits, 0 when the value
/// does not begin with a digit, saturated at 32767. `defaultValue` only when the key is missing.
std::int16_t GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                                  std::string_view file);

/// Sets `key` in `section` of `file` to `value`, creating the folder (0700), the file (0600), the
/// section and the key as needed. The file is replaced atomically; on any failure the old file is
/// left exactly as it was and false is returned.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file);

}  // namespace platform
