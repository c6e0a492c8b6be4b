// Durable files: reading a plain file whole, making folders for the user alone, and replacing a
// file atomically through a new file in the same folder, so that a reader, or a crash at any
// moment, sees the old file or the new one, whole. Paths are the system's bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Why a file operation did not happen. The file is left exactly as it was in every case.
enum class FileError {
    None,           ///< done
    NoFolderKnown,  ///< a bare file name, and the Windows directory is unknown
    InvalidText,    ///< a name or text that the file's format cannot hold
    NotAFile,       ///< `path` is a folder, a device or some other thing than a plain file
    BrokenLink,     ///< `path` is a symbolic link that leads nowhere
    NotAFolder,     ///< `path`, part of the folder's path, is a file, not a folder
    ReadOnly,       ///< `path` (the folder) is on a read-only file system
    NoPermission,   ///< `path` may not be read or changed by this user (errno tells more)
    DiskFull,       ///< no space left (ENOSPC), quota used up (EDQUOT) or file size limit (EFBIG)
    TooLarge,       ///< `path` holds more than the reader takes (see ReadPlainFile)
    Other,          ///< any other system error (errno tells)
};

/// The outcome of a file operation: what went wrong, the system's errno for it (0 when none), and
/// the file or folder it concerns.
struct FileResult {
    FileError error = FileError::None;
    int errnum = 0;
    std::string path;

    bool ok() const { return error == FileError::None; }
};

/// The kind of failure that the system error `errnum` stands for, about `path`.
FileResult SystemFailure(int errnum, std::string path);

/// An open file descriptor, closed when it goes; -1 holds none.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    /// Gives the descriptor up without closing it.
    int Release();

  private:
    int fd_ = -1;
};

/// Reads the plain file at `path` into `bytes`, as far as `limit` bytes; `cut` (when given) tells
/// whether the file holds more. A missing file sets `missing` and is no failure; a folder, a FIFO,
/// a device or an unreadable file is, so that a write never replaces something it could not
/// read. Never blocks: a FIFO or a device is not even read.
FileResult ReadPlainFile(const std::string& path, std::string& bytes, bool& missing,
                         std::size_t limit, bool* cut = nullptr);

/// Creates `folder` and its missing parents with mode 0700 (set explicitly, whatever the umask).
/// A part of the path that is there already is left as it is.
FileResult MakeFolders(const std::string& folder);

/// The folder of `path` ("." for a bare name) and its last part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

/// The first part of `path`'s folder that is there but is no folder, for a ENOTDIR.
std::string FirstNonFolder(const std::string& path);

/// `path` itself, or where it leads when it is a symbolic link, so that a replacement keeps the
/// link; the empty text for a link that leads nowhere.
std::string FollowLink(const std::string& path);

/// Writes `content` into a new file (mode 0600, owned by the caller) in `path`'s folder and
/// renames it over `path`. On failure nothing is left behind, and stale temporary files of
/// earlier replacements of `path` that were killed are removed.
FileResult ReplaceFile(const std::string& path, std::string_view content);

/// True when `name` is a temporary file of a replacement (the names only ReplaceFile uses), so
/// tests and tools can look for leftovers.
bool IsTemporaryFileName(std::string_view name);

}  // namespace platform
