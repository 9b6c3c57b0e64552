// Driving a real window from the tests through the X command-line tools.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace support {

// Runs a shell command; its standard output without the trailing blanks.
inline std::string runCommand(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

inline bool toolAvailable(const std::string& tool) { return !runCommand("command -v " + tool).empty(); }

// The id of the window titled exactly `title`, or "" after about five seconds.
// xdotool gives up on the whole search when another client's window closes
// while it walks the tree (tests share one X server), so it is asked again.
inline std::string findWindowByTitle(const std::string& title) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::string id = runCommand("xdotool search --name '^" + title + "$' 2>/dev/null | head -1");
    if (!id.empty()) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

}  // namespace support
