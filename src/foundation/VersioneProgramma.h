#pragma once
// A program version {major, minor, revision, build}, written as dotted numbers.
//
// The text form is "major.minor.revision", followed by ".build" when the build
// is not 0. A record whose fields are all 0 stands for "no version" and
// compares below every real version.
//
// Errors: nothing throws. A malformed text parses to the all-zero record; a
// part too large for an int32 is taken as its largest value.

#include <cstdint>

#include "foundation/CStringW.h"

class VersioneProgramma {
 public:
  VersioneProgramma() = default;
  VersioneProgramma(int32_t major, int32_t minor, int32_t revision, int32_t build = 0)
      : m_major(major), m_minor(minor), m_revision(revision), m_build(build) {}
  explicit VersioneProgramma(const CStringWBase& text) { Parse(text); }

  // Blanks at both ends are ignored; the text must be three or four numbers
  // joined by "." and hold nothing else, or the record stays all zero.
  void Parse(const CStringWBase& text);
  CStringW Format() const;

  // -1, 0 or 1 comparing major, then minor, then revision, then build.
  int Compare(const VersioneProgramma& other) const;
  bool Greater(const VersioneProgramma& other) const { return Compare(other) > 0; }
  bool Less(const VersioneProgramma& other) const { return Compare(other) < 0; }
  bool Equal(const VersioneProgramma& other) const { return Compare(other) == 0; }
  // True when the major number is not 0.
  bool IsDefined() const { return m_major != 0; }

  int32_t GetMajor() const { return m_major; }
  int32_t GetMinor() const { return m_minor; }
  int32_t GetRevision() const { return m_revision; }
  int32_t GetBuild() const { return m_build; }

 private:
  int32_t m_major = 0;
  int32_t m_minor = 0;
  int32_t m_revision = 0;
  int32_t m_build = 0;
};
