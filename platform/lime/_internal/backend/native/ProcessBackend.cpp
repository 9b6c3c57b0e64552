#include "lime/_internal/backend/native/NativeBackend.h"

// The process's backend and its fatal-error box: the one place that knows
// the SDL backend is the default, so that neither backend's file needs the
// other's.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "lime/_internal/backend/native/SDLBackend.h"
#include "lime/system/EndRequest.h"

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

}  // namespace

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
