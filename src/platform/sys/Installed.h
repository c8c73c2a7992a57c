#pragma once
// Services that a higher layer installs for a lower one.
//
// A lower module that must reach code above it (a row loop reporting
// progress, the engine asking the user, the language manager) declares a
// small interface and reaches it through Installed<Interface>; the higher
// module installs its implementation at start-up, tests swap one in with
// ScopedInstall for the length of a scope.
//
//   IProgress& progress = Installed<IProgress>::Get();   // installed or default
//   IProgress* previous = Installed<IProgress>::Install(&statusProgress);
//   ScopedInstall<IProgress> swap(&recorder);             // tests
//
// Get answers the installed one or, when none is installed, the interface's
// default: the one function DefaultInstalled<Interface>() that the module
// declaring the interface defines (an answer that an unattended run would
// give, recording nothing shown). An interface without a default uses
// GetInstalled, which answers null when none is installed.
//
// A hook that is one plain function installs the function itself: the
// interface is the function's type (Installed<ResStringProvider> with
// `using ResStringProvider = bool(ResModule, unsigned, unsigned, CStringW&)`),
// and GetInstalled answers the function or null. Two hooks of one function
// type keep apart through the tag.
//
// Installed objects are not owned: whoever installs one takes it out (or
// restores the previous one) before deleting it. A second type parameter keys
// a slot when one interface serves two purposes.
//
// Threads: install on the user-interface thread before other threads use the
// service; reading is safe from any thread.

#include <atomic>
#include <utility>

// The interface's default instance; defined by the module that declares the
// interface (an explicit specialisation in its .cpp file).
template <class Interface>
Interface& DefaultInstalled();

template <class Interface, class Tag = Interface>
class Installed {
 public:
  // The installed one, or the default.
  static Interface& Get() {
    Interface* service = Slot().load(std::memory_order_acquire);
    return service != nullptr ? *service : DefaultInstalled<Interface>();
  }
  // The installed one; null when none is installed.
  static Interface* GetInstalled() { return Slot().load(std::memory_order_acquire); }
  // Installs a service (not owned); null goes back to the default. Answers
  // the one installed before.
  static Interface* Install(Interface* service) { return Slot().exchange(service, std::memory_order_acq_rel); }

 private:
  static std::atomic<Interface*>& Slot() {
    static std::atomic<Interface*> slot{nullptr};
    return slot;
  }
};

// Installs a service for the life of the scope and puts the previous one back
// at its end.
template <class Interface, class Tag = Interface>
class ScopedInstall {
 public:
  explicit ScopedInstall(Interface* service) : m_previous(Installed<Interface, Tag>::Install(service)) {}
  ~ScopedInstall() { Installed<Interface, Tag>::Install(m_previous); }
  ScopedInstall(const ScopedInstall&) = delete;
  ScopedInstall& operator=(const ScopedInstall&) = delete;

  Interface* GetPrevious() const { return m_previous; }

 private:
  Interface* m_previous;
};
