// A test binary that dies of a fault prints where: the test that was running
// and the stack, then dies of the same signal. A crash in a long shuffled run
// is otherwise only a line of the shell's.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <array>

// The sanitizers' builds report faults themselves, better.
#if !defined(__SANITIZE_ADDRESS__)
namespace {

// Set before each test starts, read by the handler: no allocation there.
std::array<char, 512> runningTest{};

void writeText(const char* text) { (void)!::write(STDERR_FILENO, text, ::strlen(text)); }

void onFault(int signal) {
  writeText("\n*** Fatal signal ");
  writeText(::strsignal(signal));
  writeText(" in test ");
  writeText(runningTest.data());
  writeText("\n");
  void* frames[64];
  ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
  ::raise(signal);  // the handler was reset on entry: this one ends the process
}

class NameTheRunningTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    ::snprintf(runningTest.data(), runningTest.size(), "%s.%s", test.test_suite_name(), test.name());
  }
};

const bool kInstalled = [] {
  // backtrace() loads its unwinder on first use, which must not happen in the handler.
  void* warmUp[1];
  ::backtrace(warmUp, 1);
  struct sigaction report {};
  report.sa_handler = onFault;
  report.sa_flags = SA_RESETHAND;
  sigemptyset(&report.sa_mask);
  for (int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGILL}) ::sigaction(signal, &report, nullptr);
  ::testing::UnitTest::GetInstance()->listeners().Append(new NameTheRunningTest);
  return true;
}();

}  // namespace
#endif
