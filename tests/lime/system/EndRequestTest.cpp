/*
 * Checks how EndRequest turns SIGTERM and SIGINT into a pending end request, wakes an event loop
 * through an eventfd, and ends long work at checkpoints. The state is process-wide and static, so
 * the fixture resets it before and after every test. The tests that end the program run inside
 * gtest death tests, so only the child process exits.
 */
#include "lime/system/EndRequest.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

using lime::system::EndRequest;

namespace {

class EndRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { EndRequest::resetForTest(); }
  void TearDown() override { EndRequest::resetForTest(); }
};

// Returns the handler now installed for the signal; passing nullptr as the new action only queries
// it.
void (*handlerOf(int signal))(int) {
  struct sigaction now {};
  ::sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

}  // namespace

TEST_F(EndRequestTest, ASignalAsksForTheEndAndWakesTheLoop) {
  // Non-blocking, so the read below returns at once instead of hanging if no wake was written.
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(fd, 0);
  // A shell starts background jobs with SIGINT ignored: what comes back is what was there.
  const auto termBefore = handlerOf(SIGTERM), interruptBefore = handlerOf(SIGINT);
  {
    EndRequest::Signals signals(fd);
    EXPECT_FALSE(EndRequest::pending());
    ::raise(SIGTERM);
    EXPECT_TRUE(EndRequest::pending());
    std::uint64_t count = 0;
    EXPECT_EQ(::read(fd, &count, sizeof count), static_cast<ssize_t>(sizeof count));
    // One signal adds exactly 1 to the eventfd counter.
    EXPECT_EQ(count, 1u);
    EndRequest::take();
    EXPECT_FALSE(EndRequest::pending());
    for (int i = 0; i < 1000; ++i) EndRequest::checkpoint();  // taken: the orderly end runs on
  }
  EXPECT_EQ(handlerOf(SIGTERM), termBefore);
  EXPECT_EQ(handlerOf(SIGINT), interruptBefore);
  ::close(fd);
}

TEST_F(EndRequestTest, ASecondSignalEndsTheProgramByThatSignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    // After the first signal was taken, a second one must kill the child by that same signal;
    // reaching std::exit(3) would show as a wrong exit status.
    EXPECT_EXIT(
        {
          EndRequest::Signals signals(-1);
          ::raise(signal);
          EndRequest::take();
          ::raise(signal);
          std::exit(3);
        },
        ::testing::KilledBySignal(signal), "");
  }
}

TEST_F(EndRequestTest, LongWorkEndsWithZeroAtACheckpointOnceAnEndIsPending) {
  for (int i = 0; i < 1000; ++i) EndRequest::checkpoint();  // nothing pending: returns
  // requestForTest sets a pending end without any signal; within 256 checkpoints the child must
  // exit with 0, and exit code 3 would mean the checkpoints let it run on.
  EXPECT_EXIT(
      {
        EndRequest::requestForTest();
        for (int i = 0; i < 256; ++i) EndRequest::checkpoint();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// The window closed while the loop's thread works: the checkpoints ask the
// window system, after a tenth of a second, and end the program with 0.
TEST_F(EndRequestTest, LongWorkOnTheLoopsThreadAnswersTheWindowSystemsEnd) {
  int asked = 0;
  {
    EndRequest::Loop loop([&] { return ++asked, false; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < until) EndRequest::checkpoint();
    std::thread([] { for (int i = 0; i < 100000; ++i) EndRequest::checkpoint(); }).join();
  }
  // Over 250 ms at a tenth-of-a-second interval the loop is asked one to three times, and the
  // other thread's 100000 checkpoints must not push the count past three.
  EXPECT_GE(asked, 1);
  EXPECT_LE(asked, 3);
  EXPECT_EXIT(
      {
        EndRequest::Loop loop([] { return true; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) EndRequest::checkpoint();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// Work that no checkpoint cuts still ends, 500 ms after the signal.
TEST_F(EndRequestTest, WorkWithoutCheckpointsEndsWithZeroSoonAfterTheSignal) {
  // gtest's threadsafe style re-executes the test binary for the child rather than forking the
  // running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        EndRequest::Signals signals(-1);
        ::raise(SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
        }
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}
