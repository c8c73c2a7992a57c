// FileFigures: the hash of a file's bytes.

#include "document/FileFigures.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;

uint64_t Word(const unsigned char* bytes) {
  uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];  // little-endian on every machine
  return word;
}

// Unsigned arithmetic wraps at 64 bits by design; both sides of a comparison must use these same
// steps.
uint64_t Round(uint64_t lane, uint64_t word) { return std::rotl(lane + word * kPrime2, 31) * kPrime1; }

}  // namespace

void ByteStreamHash::Stripe(const unsigned char* bytes) {
  for (int lane = 0; lane < 4; ++lane) m_lanes[lane] = Round(m_lanes[lane], Word(bytes + 8 * lane));
}

// Bytes short of a full 32-byte stripe wait in m_pending, so the cuts between calls do not matter:
// with 10 pending, 40 new bytes give 22 to complete a stripe and leave 18 pending.
void ByteStreamHash::Add(const void* data, size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  m_size += count;
  if (m_pendingCount > 0) {
    const size_t part = std::min(sizeof m_pending - m_pendingCount, count);
    std::memcpy(m_pending + m_pendingCount, bytes, part);
    m_pendingCount += part;
    bytes += part;
    count -= part;
    if (m_pendingCount < sizeof m_pending) return;
    Stripe(m_pending);
    m_pendingCount = 0;
  }
  for (; count >= sizeof m_pending; bytes += sizeof m_pending, count -= sizeof m_pending) Stripe(bytes);
  std::memcpy(m_pending, bytes, count);
  m_pendingCount = count;
}

uint64_t ByteStreamHash::Value() const {
  // Works on a local copy, so a value can be taken midway and adding can go on.
  uint64_t value = MixFigure(m_size);
  for (uint64_t lane : m_lanes) value = MixFigure(value + lane);
  // The index sits above the byte's 8 bits, so position and value stay apart.
  for (size_t i = 0; i < m_pendingCount; ++i) value = MixFigure(value + m_pending[i] + (uint64_t{i} << 8));
  return value;
}
