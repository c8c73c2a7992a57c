/*
 * Compares parsed versions, not raw texts: with 2.1 running and 2.3 last notified, an offered 2.3
 * stays silent and 2.4 is announced.
 */
#include "shell/VersionCheck.h"

#include "foundation/VersioneProgramma.h"

bool IsVersionToAnnounce(const CStringW& offeredText, const CStringW& runningText,
                         const CStringW& lastNotifiedText) {
  const VersioneProgramma offered(offeredText);
  if (!offered.IsDefined()) return false;
  const VersioneProgramma running(runningText);
  const VersioneProgramma lastNotified(lastNotifiedText);
  return offered.Greater(running) && !offered.Equal(lastNotified);
}
