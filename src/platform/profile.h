// Profile files (INI files) with the reading and writing rules of the Windows private-profile
// functions that the settings store was designed against. Texts given and returned are UTF-8.
//
// Lines end in LF, CRLF or CR alone, in any mix. Each line is decoded on its own: a line that is
// valid UTF-8 is UTF-8, any other line is code page 932 (Shift-JIS), so a file copied from a
// Japanese desktop reads right and one stray byte spoils no more than its own line. A write puts
// back every line it does not change byte for byte, its line ending included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace platform {

/// Full path of the profile file `file`: a name without a folder means the file of that name in
/// the Windows directory (see GetWindowsDirectory); a name with a folder is used as it is.
/// Returns the empty text when the Windows directory is unknown.
std::string ProfilePath(std::string_view file);

/// The most of a profile file that is read: settings files are a few hundred bytes on every
/// desktop that has them, so a larger file is read as far as this, and never written.
inline constexpr std::size_t kMaxProfileBytes = 1 << 20;

/// Copies the value of `key` in `section` of `file` into `out`, or `defaultText` without its
/// trailing blanks when the key (or the section, or the file) is missing. At most `size` - 1
/// characters (code points) are copied. Returns the number of characters copied. Never creates
/// the file.
int GetPrivateProfileString(std::string_view section, std::string_view key,
                            std::string_view defaultText, std::string& out, int size,
                            std::string_view file);

/// The value of `key` read as a whole decimal number: its leading decimal digits, 0 when the value
/// does not begin with a digit, saturated at 32767. `defaultValue` only when the key is missing.
std::int16_t GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                                  std::string_view file);

/// Why a write did not happen, and the outcome of one (see platform/files.h). The file is left
/// exactly as it was in every case.
using ProfileWriteError = FileError;
using ProfileWriteResult = FileResult;

/// One key and its value, for WritePrivateProfileStrings.
using ProfileEntry = std::pair<std::string, std::string>;

/// Sets each key of `entries` in `section` of `file` to its value, in the order given, creating
/// the folder (0700), the file, the section and the keys as needed, in one atomic replacement of
/// the file: a reader, or a crash at any moment, sees the old file or the new one, whole. The new
/// file is always mode 0600 and owned by the caller. An invalid section or key name, or a text
/// that is not UTF-8, refuses the whole batch. Line breaks and NULs in a value become blanks, so a
/// value is always one line. No temporary file is left behind, and stale ones of earlier writes
/// that were killed are removed.
ProfileWriteResult WritePrivateProfileStrings(std::string_view section,
                                              const std::vector<ProfileEntry>& entries,
                                              std::string_view file);

}  // namespace platform
