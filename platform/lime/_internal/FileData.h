#pragma once
// Whole-file reads shared by the decoders (images, fonts, audio) and the text request.
// Safe to call on any thread: it touches no object of the runtime.
#include <cstdint>
#include <string>
#include <vector>

namespace lime::_internal {

enum class ReadStatus { Ok, Missing, Unreadable };

// What a file read by path holds. Each kind has a ceiling on the file's size,
// far above any real file of that kind: a larger file is refused unread
// (Unreadable, "File too large (more than N bytes)").
enum class FileKind {
  Bytes,     // binary assets: 256 MiB
  Manifest,  // asset manifests: 16 MiB
  Text,      // text assets and symbol library texts: 64 MiB
  Image,     // PNG and JPEG files: 128 MiB
  Audio,     // sound files: 256 MiB
  Font,      // font files: 64 MiB
};

// The ceiling of `kind` in bytes. Settable (tests lower it to reach the edge
// cheaply); reading and setting are safe from any thread.
std::uint64_t fileCeiling(FileKind kind);
void setFileCeiling(FileKind kind, std::uint64_t bytes);

// Whether `path` (its links followed) names a regular file no larger than the
// ceiling of `kind`: the check every read by path makes before it opens the
// file, since opening a FIFO or a device may wait forever. A directory, a
// FIFO, a device or a socket is Unreadable, as is a path that cannot be
// looked at or a file past the ceiling; one that names nothing is Missing.
// `reason` as for readFile.
ReadStatus checkFile(const std::string& path, FileKind kind, std::string* reason = nullptr);

// Reads the whole file at `path` into `out`, after checkFile. A file that
// cannot be opened or read, or that grows past the ceiling while it is read,
// is Unreadable; a path that names nothing is Missing. On failure `reason`,
// when given, receives the system's text for it ("No such file or
// directory", "Is a directory", ...).
ReadStatus readFile(const std::string& path, FileKind kind, std::vector<std::uint8_t>& out,
                    std::string* reason = nullptr);

// The absolute, symlink-free form of an existing path; the path unchanged when it cannot be resolved.
std::string absolutePath(const std::string& path);

}  // namespace lime::_internal
