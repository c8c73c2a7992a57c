#pragma once
// The maker's portal as the main window uses it (the version check); the
// portal's module installs its maker (Installed<ProgramPortalMaker>), and the
// application object makes it at start-up.

#include <memory>

#include "foundation/CStringW.h"

namespace OWL {
class TWindow;
}

class IProgramPortal {
 public:
  virtual ~IProgramPortal() = default;
  // Asks for the latest program version; the answer arrives as the message
  // posted to the window.
  virtual bool RequestVersion(OWL::TWindow* window, unsigned message) = 0;
  // The latest version text the portal answered; empty when none.
  virtual CStringW GetVersionAnswer() = 0;
};
using ProgramPortalMaker = std::unique_ptr<IProgramPortal>();
