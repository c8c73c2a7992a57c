#pragma once
// The processors this process may run on: those of its affinity mask (which
// taskset, a container's CPU set or a batch system's limits narrow), not all
// the machine has. Worker threads are counted from it, so a program limited
// to two processors runs two workers rather than one per processor of the
// machine, each fighting the others for the same two.
//
// Errors: nothing throws; at least 1.

namespace sys {

unsigned UsableProcessors();

}  // namespace sys
