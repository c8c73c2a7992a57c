#pragma once
// ScratchText: a text of the thread that serves call after call, so that
// its buffer is reused instead of a new text allocated each time (amounts
// are written for every row of a recheck). Uses nest: while one is held,
// the next takes another text of the thread, and past the last one a text
// of its own. The text keeps what the previous holder left: write it
// before reading it. Hold one only for the length of a call. A text that
// grew large is given back when its holder ends, so a long text once
// written does not stay with the thread.

#include <cstdint>

#include "foundation/CStringW.h"

class ScratchText {
 public:
  ScratchText() : m_text(Take()) {}
  ~ScratchText() {
    if (m_text == &m_own) return;
    if (m_text->GetCapacity() > kKeptCapacity) *m_text = CStringW();
    --Depth();
  }
  ScratchText(const ScratchText&) = delete;
  ScratchText& operator=(const ScratchText&) = delete;

  CStringW& operator*() { return *m_text; }
  const CStringW& operator*() const { return *m_text; }
  CStringW* operator->() { return m_text; }

 private:
  static constexpr int kTexts = 8;
  static constexpr uint32_t kKeptCapacity = 4096;
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
  CStringW* Take() {
    thread_local CStringW texts[kTexts];
    int& depth = Depth();
    if (depth == kTexts) return &m_own;
    return &texts[depth++];
  }

  CStringW m_own;
  CStringW* m_text;
};
