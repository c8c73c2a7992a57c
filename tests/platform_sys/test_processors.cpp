// The processors a process may run on: its affinity mask, not the machine's
// count, so that a run limited to two processors (taskset, a container's CPU
// set) counts two.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/sys/Processors.h"

namespace {

// In a child limited to the first `count` processors of the test's own mask,
// the count UsableProcessors gives (255 when the mask could not be set).
int CountInChildLimitedTo(int count) {
  const pid_t child = ::fork();
  if (child == 0) {
    cpu_set_t own;
    CPU_ZERO(&own);
    if (::sched_getaffinity(0, sizeof(own), &own) != 0) ::_exit(255);
    cpu_set_t limited;
    CPU_ZERO(&limited);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(cpu, &own)) {
        CPU_SET(cpu, &limited);
        ++taken;
      }
    }
    if (::sched_setaffinity(0, sizeof(limited), &limited) != 0) ::_exit(255);
    ::_exit(static_cast<int>(sys::UsableProcessors()));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Processors, TheAffinityMaskCountsNotTheMachine) {
  cpu_set_t own;
  CPU_ZERO(&own);
  ASSERT_EQ(::sched_getaffinity(0, sizeof(own), &own), 0);
  EXPECT_EQ(sys::UsableProcessors(), static_cast<unsigned>(CPU_COUNT(&own)));
  EXPECT_EQ(CountInChildLimitedTo(1), 1);
  if (CPU_COUNT(&own) >= 2) EXPECT_EQ(CountInChildLimitedTo(2), 2);
}
