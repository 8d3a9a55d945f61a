#pragma once
// File-system services the programs share: the per-user folder that stands in for the Windows
// folder, scratch files with unique names, and whole-file replacement that never leaves a half
// written file behind. No Qt.
//
// Paths are the system's own bytes (UTF-8 here), passed to the kernel unchanged; converting a path
// to Windows-1252 for display is the caller's business.

#include <string>
#include <string_view>

namespace platform {

// The per-user state folder that replaces the Windows folder: $XDG_STATE_HOME/solvane, or
// ~/.local/state/solvane when that variable is unset or not absolute. Created (mode 0700, parents
// included) when missing. No trailing '/'. Empty when no such folder can be made (no home, or a
// file in the way).
std::string WindowsFolder();

// Creates a new empty file named prefix + six unique characters in folder (mkstemp) and returns
// its path. Refuses the filesystem root and an empty folder. Empty path, with a reason in *error
// when given, on failure.
std::string CreateScratchFile(std::string_view folder, std::string_view prefix,
                              std::string* error = nullptr);

// Replaces the file at path with bytes through a ReplacementFile (ReplacementFile.h): a scratch
// file in the same folder, flushed to the disk, renamed over path. The new file keeps the
// permissions of the one it replaces (a new file gets 0666 less the umask); a link is followed
// and kept. Only a regular file is replaced. On failure path is left as it was, the scratch file
// is removed, and the reason goes to *error when given.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                                       std::string* error = nullptr);

enum class [[nodiscard]] OpenStatus{
    Ok,
    Missing,    // nothing at path (and no O_CREAT)
    NotRegular, // a folder, device, FIFO or socket, or a link to one: never opened for I/O
    Failed,     // any other error (errno tells)
};

// Opens path with flags (O_RDONLY, or O_WRONLY or O_RDWR with O_APPEND, O_CREAT) only when it is
// a regular file, a link to one being followed. Nothing else is opened in a way that can block or
// act: the path is looked at first, opened without blocking, and the descriptor itself checked
// again, so a file swapped in between is still refused. The descriptor is close-on-exec and
// blocking.
OpenStatus OpenRegularFile(const std::string& path, int flags, int& fd);

// Removes the file at path (never a folder). True when it is gone, also when it was not there.
[[nodiscard]] bool RemoveFile(const std::string& path, std::string* error = nullptr);

// A write beyond the file-size limit (RLIMIT_FSIZE) fails with EFBIG instead of ending the
// process with SIGXFSZ. Called by every writer here; changes SIGXFSZ only while it has its default
// action, so a handler of the program's own is kept.
void IgnoreFileSizeSignal();

enum class [[nodiscard]] AppendResult{
    Appended,
    NotWritten,    // nothing reached the file
    PartlyWritten, // a short write whose bytes others have already appended after: left in place
};

// Appends bytes to fd (a regular file opened with O_APPEND) in one write, so that another
// program appending with one write is never split from or mixed with them. The write runs in a
// short-lived child process that ignores the usual stop signals: the caller being killed, even
// with SIGKILL, cannot cut it short. A short write (disk full, file-size limit) is taken back by
// truncating to where the bytes began, but only when nothing was appended after them; see
// AppendResult. At most 2 GiB - 4 KiB in one call (the kernel's limit for one write).
AppendResult AppendInOneWrite(int fd, std::string_view bytes, std::string* error = nullptr);

// The folder part of path: the text before its last '/', "/" when that is the first character,
// "." when path holds no '/'.
std::string FolderOfPath(std::string_view path);
// The text after the last '/' of path, the whole path when it holds none.
std::string FileNameOfPath(std::string_view path);

// Writes all of bytes to fd, again after EINTR and after a short write. False (errno set) on an
// error, and on a write that makes no progress (ENOSPC), which would otherwise repeat for ever.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);

// The full path of the running program's executable (/proc/self/exe), or empty when unknown.
std::string RunningExecutablePath();

} // namespace platform
