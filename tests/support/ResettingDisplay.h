// An X display in front of the real one (DISPLAY) that behaves, for a while
// from its first connection on, like an X server in the middle of a reset: it
// accepts each connection and closes it at once. Later connections are passed
// through to the real server.
#pragma once

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/XTools.h"

namespace support {

class ResettingDisplay {
 public:
  // Closes what arrives within `closing` of the first connection; every
  // connection with a negative time.
  explicit ResettingDisplay(std::chrono::milliseconds closing) : closing_(closing) {
    const char* real = std::getenv("DISPLAY");
    const char* colon = real ? std::strrchr(real, ':') : nullptr;
    realNumber_ = colon ? std::atoi(colon + 1) : -1;
    // A free number: abstract sockets need no file, and a taken name fails to bind.
    for (int n = 600; n < 700 && listen_ < 0; ++n) {
      int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un a = address(n);
      if (::bind(fd, reinterpret_cast<sockaddr*>(&a), addressLength(n)) == 0 && ::listen(fd, 64) == 0) {
        listen_ = fd;
        number_ = n;
      } else {
        ::close(fd);
      }
    }
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    if (listen_ >= 0) acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~ResettingDisplay() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(stop_, &one, sizeof one);
    if (acceptor_.joinable()) acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : pipes_) t.join();
    for (int fd : open_) ::close(fd);
    if (listen_ >= 0) ::close(listen_);
    ::close(stop_);
  }
  ResettingDisplay(const ResettingDisplay&) = delete;
  ResettingDisplay& operator=(const ResettingDisplay&) = delete;

  bool ready() const { return listen_ >= 0 && realNumber_ >= 0; }
  // The display name to put in DISPLAY.
  std::string name() const { return ":" + std::to_string(number_); }
  int number() const { return number_; }
  int closed() const { return closed_; }

  // Under an X server that asks for a cookie (xvfb-run's): writes the real
  // display's cookie for this display's number into `file`, to be named by
  // XAUTHORITY. False when that cannot be done.
  bool shareCookie(const std::string& file) const {
    const char* authority = std::getenv("XAUTHORITY");
    if (!authority || !*authority) return true;  // the server asks for none
    if (!toolAvailable("xauth")) return false;
    std::string line = runCommand("xauth -f '" + std::string(authority) + "' list \"$DISPLAY\" 2>/dev/null | head -n 1");
    auto protocol = line.find("MIT-MAGIC-COOKIE-1");
    if (protocol == std::string::npos) return true;
    std::string cookie = line.substr(protocol + std::strlen("MIT-MAGIC-COOKIE-1"));
    cookie.erase(0, cookie.find_first_not_of(' '));
    runCommand("xauth -f '" + file + "' add " + name() + " MIT-MAGIC-COOKIE-1 " + cookie + " 2>/dev/null");
    return !runCommand("xauth -f '" + file + "' list " + name() + " 2>/dev/null").empty();
  }

 private:
  // The abstract socket of display n, the one libxcb tries first.
  static sockaddr_un address(int n) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    std::memcpy(a.sun_path + 1, path.data(), path.size());
    return a;
  }
  static socklen_t addressLength(int n) {
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::strlen("/tmp/.X11-unix/X") +
                                  std::to_string(n).size());
  }
  static int connectTo(int n) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a = address(n);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), addressLength(n)) == 0) return fd;
    sockaddr_un file{};
    file.sun_family = AF_UNIX;
    std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    std::memcpy(file.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&file), sizeof file) == 0) return fd;
    ::close(fd);
    return -1;
  }

  void acceptLoop() {
    for (;;) {
      pollfd watched[2] = {{listen_, POLLIN, 0}, {stop_, POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0 || (watched[1].revents & POLLIN)) return;
      int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      auto now = std::chrono::steady_clock::now();
      if (!firstArrival_) firstArrival_ = now;
      if (closing_.count() < 0 || now < *firstArrival_ + closing_) {
        ::close(client);
        ++closed_;
        continue;
      }
      int server = connectTo(realNumber_);
      if (server < 0) {
        ::close(client);
        continue;
      }
      std::lock_guard lock(mutex_);
      open_.push_back(client);
      open_.push_back(server);
      pipes_.emplace_back([client, server] { pass(client, server); });
    }
  }

  // Copies both ways until either side ends.
  static void pass(int a, int b) {
    char buf[65536];
    for (;;) {
      pollfd watched[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0) break;
      bool ended = false;
      for (int i = 0; i < 2 && !ended; ++i) {
        if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::read(watched[i].fd, buf, sizeof buf);
        if (n <= 0) {
          ended = true;
          break;
        }
        for (ssize_t done = 0; done < n;) {
          ssize_t w = ::send(watched[1 - i].fd, buf + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
          if (w <= 0) {
            ended = true;
            break;
          }
          done += w;
        }
      }
      if (ended) break;
    }
    ::shutdown(a, SHUT_RDWR);
    ::shutdown(b, SHUT_RDWR);
  }

  std::chrono::milliseconds closing_;
  std::optional<std::chrono::steady_clock::time_point> firstArrival_;  // the acceptor's
  int realNumber_ = -1;
  int listen_ = -1;
  int number_ = -1;
  int stop_ = -1;
  std::atomic<int> closed_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> open_;
  std::vector<std::thread> pipes_;
};

}  // namespace support
