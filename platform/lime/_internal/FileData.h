#pragma once
// Whole-file reads shared by the decoders (images, fonts, audio) and the text request.
// Safe to call on any thread: it touches no object of the runtime.
#include <cstdint>
#include <string>
#include <vector>

namespace lime::_internal {

enum class ReadStatus { Ok, Missing, Unreadable };

// Reads the whole file at `path` into `out`. A directory or a file that cannot
// be opened for another reason is Unreadable; a path that names nothing is
// Missing. On failure `reason`, when given, receives the system's text for it
// ("No such file or directory", "Is a directory", ...).
ReadStatus readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string* reason = nullptr);

// The absolute, symlink-free form of an existing path; the path unchanged when it cannot be resolved.
std::string absolutePath(const std::string& path);

}  // namespace lime::_internal
