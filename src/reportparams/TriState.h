#pragma once
// TriState: a value that may be undefined at one level of the report options,
// so that the next level can supply it. An undefined value still carries a
// value (the type's neutral one unless given) for callers that use it as is.

#include "foundation/CStringW.h"

template <class T>
class TriState {
 public:
  TriState() = default;
  TriState(const T& value, bool undefined) : m_undefined(undefined), m_value(value) {}
  TriState(const TriState& other) = default;
  TriState& operator=(const TriState& other) = default;
  virtual ~TriState() = default;

  bool IsUndefined() const { return m_undefined; }
  bool IsDefined() const { return !m_undefined; }
  const T& GetValue() const { return m_value; }
  bool operator==(const TriState& other) const {
    return m_undefined == other.m_undefined && m_value == other.m_value;
  }

 private:
  bool m_undefined = true;
  T m_value{};
};

class TriStateBool : public TriState<bool> {
 public:
  TriStateBool() = default;
  TriStateBool(bool value, bool undefined) : TriState<bool>(value, undefined) {}
};

class TriStateInt : public TriState<int> {
 public:
  TriStateInt() = default;
  TriStateInt(int value, bool undefined) : TriState<int>(value, undefined) {}
};

class TriStateCString : public TriState<CStringW> {
 public:
  TriStateCString() = default;
  TriStateCString(const CStringW& value, bool undefined) : TriState<CStringW>(value, undefined) {}
};
