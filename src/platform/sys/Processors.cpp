/*
 * Counts the processors in the calling thread's affinity mask, falling back to the machine's
 * count, and to 1 when that is unknown.
 */
#include "platform/sys/Processors.h"

#include <sched.h>

#include <thread>

namespace sys {

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

}  // namespace sys
