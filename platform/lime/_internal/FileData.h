#pragma once
// Whole-file reads shared by the decoders (images, fonts, audio) and the text request.
// Safe to call on any thread: it touches no object of the runtime.
#include <cstdint>
#include <string>
#include <vector>

namespace lime::_internal {

enum class ReadStatus { Ok, Missing, Unreadable };

// Whether `path` (its links followed) names a regular file: the check every
// read by path makes before it opens the file, since opening a FIFO or a
// device may wait forever. A directory, a FIFO, a device or a socket is
// Unreadable, as is a path that cannot be looked at; one that names nothing
// is Missing. `reason` as for readFile.
ReadStatus checkRegularFile(const std::string& path, std::string* reason = nullptr);

// Reads the whole file at `path` into `out`, after checkRegularFile. A file
// that cannot be opened or read is Unreadable; a path that names nothing is
// Missing. On failure `reason`, when given, receives the system's text for it
// ("No such file or directory", "Is a directory", ...).
ReadStatus readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* reason = nullptr);

// The absolute, symlink-free form of an existing path; the path unchanged when it cannot be resolved.
std::string absolutePath(const std::string& path);

}  // namespace lime::_internal
