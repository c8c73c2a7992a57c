#pragma once
// The rule of the program-version check: whether the version that the
// maker's portal offers is to be announced to the user.
//
// Errors: an empty or unreadable offered version is never announced.

#include "foundation/CStringW.h"

// True when the offered version text reads as a version greater than the
// running one and differs from the last version already announced.
bool IsVersionToAnnounce(const CStringW& offeredText, const CStringW& runningText,
                         const CStringW& lastNotifiedText);
