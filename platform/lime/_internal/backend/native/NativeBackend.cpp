#include "lime/_internal/backend/native/NativeBackend.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "lime/_internal/backend/native/SDLBackend.h"
#include "lime/system/EndRequest.h"

// Data words that ask hybrid-graphics drivers for the discrete GPU. Drivers
// look them up among the program's exported symbols; where no such driver
// exists they are inert.
extern "C" {
__attribute__((visibility("default"), used)) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) int AmdPowerXpressRequestHighPerformance = 1;
}

namespace lime::_internal::backend::native {

namespace {
std::unique_ptr<NativeBackend>& slot() {
  static std::unique_ptr<NativeBackend> backend;
  return backend;
}

/*
 * The error box is modal, and SDL draws it in a forked process of its own
 * (or in zenity's). While it shows, SIGTERM and SIGINT end the program by
 * that signal, whatever handler SDL had put there; and every process forked
 * meanwhile dies with the program (even by SIGKILL) and keeps the default
 * answer to those signals, so the box never outlives it.
 */
pid_t boxOwner = 0;  // the process showing the box; 0 when none shows

void endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}

void inForkedChild() {
  if (boxOwner == 0) return;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != boxOwner) ::_exit(1);  // the program ended before the line above
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

class BoxSignals {
 public:
  BoxSignals() {
    static const bool registered = ::pthread_atfork(nullptr, nullptr, inForkedChild) == 0;
    (void)registered;
    boxOwner = ::getpid();
    struct sigaction end {};
    end.sa_handler = endBySignal;
    sigemptyset(&end.sa_mask);
    ::sigaction(SIGTERM, &end, &term_);
    ::sigaction(SIGINT, &end, &interrupt_);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    ::pthread_sigmask(SIG_UNBLOCK, &ending, &mask_);
  }
  ~BoxSignals() {
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    ::sigaction(SIGTERM, &term_, nullptr);
    ::sigaction(SIGINT, &interrupt_, nullptr);
    boxOwner = 0;
  }
  BoxSignals(const BoxSignals&) = delete;
  BoxSignals& operator=(const BoxSignals&) = delete;

 private:
  struct sigaction term_ {};
  struct sigaction interrupt_ {};
  sigset_t mask_{};
};

// The length of the UTF-8 sequence starting at `at`: its lead byte's length,
// as far as continuation bytes follow; 1 for a byte that starts none.
std::size_t sequenceAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t n = 1;
  while (n < length && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// `line` cut to kErrorBoxColumns characters, the last three of them "...".
std::string cutLine(std::string_view line) {
  std::size_t at = 0, characters = 0, keep = 0;
  for (; at < line.size(); at += sequenceAt(line, at), ++characters) {
    if (characters == kErrorBoxColumns - 3) keep = at;
    if (characters == kErrorBoxColumns) return std::string(line.substr(0, keep)) + "...";
  }
  return std::string(line);
}

}  // namespace

std::string errorBoxText(const std::string& message) {
  std::string out;
  std::string_view rest(message);
  for (std::size_t lines = 0;; ++lines) {
    if (lines == kErrorBoxLines - 1 && rest.find('\n') != std::string_view::npos) return out + "...";
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    out += cutLine(rest.substr(0, end));
    if (end == rest.size()) return out;
    out += '\n';
    rest.remove_prefix(end + 1);
  }
}

double monotonicMs() {
  using clock = std::chrono::steady_clock;
  static const clock::time_point epoch = clock::now();
  return std::chrono::duration<double, std::milli>(clock::now() - epoch).count();
}

std::uint32_t FramePixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<std::size_t>(y) * width + x];
}

// The SDL backend is made lazily so that a process that never opens a window
// (the tools, most tests) never initialises a video driver.
NativeBackend& backend() {
  auto& b = slot();
  if (!b) b = std::make_unique<SDLBackend>();
  return *b;
}

void installBackend(std::unique_ptr<NativeBackend> backend) { slot() = std::move(backend); }

bool hasBackend() { return static_cast<bool>(slot()); }

// A fatal error may come before any backend exists, or because none could be
// made; then SDL's message box is asked directly (it needs no initialised
// video subsystem). The text goes to standard error first, so that it is there
// while the modal box waits, and also when no box can be shown (no display).
// An end asked for by a signal that the error overtook ends the program by
// that signal, as it would while the box shows.
void showFatalError(const std::string& message) {
  std::fprintf(stderr, "Error: %s\n", message.c_str());
  std::fflush(stderr);
  if (const int signal = system::EndRequest::pendingSignal()) endBySignal(signal);
  BoxSignals signals;
  const std::string shown = errorBoxText(message);
  if (hasBackend()) {
    slot()->showErrorBox("Error", shown);
  } else {
    SDLBackend::showSimpleErrorBox("Error", shown);
  }
}

}  // namespace lime::_internal::backend::native
