#pragma once
// The progress of a long operation of the engine (a row loop, a sort, loading
// or saving a file), as a higher layer shows it: the shell's StatusProgress
// draws it in the main window's status bar and installs itself
// (Installed<IProgress>). Without one the default ignores every call.
//
// Levels nest: an operation that calls another one with its own progress adds
// the inner steps to the same indicator; every Begin has its End.
//
// Errors: nothing fails.

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"

class IProgress {
 public:
  virtual ~IProgress() = default;
  // One more level of steps; textId 0 keeps the current text.
  virtual void Begin(int steps, unsigned textId) = 0;
  // The same with the text itself; an empty text keeps the current one.
  virtual void BeginText(const CStringW& text, int steps) = 0;
  virtual void Step(int n = 1) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void End() = 0;
};

template <>
IProgress& DefaultInstalled<IProgress>();

// The installed progress, or the default one.
inline IProgress& GetProgress() { return Installed<IProgress>::Get(); }
void BeginProgress(int steps, unsigned textId);
void EndProgress();
