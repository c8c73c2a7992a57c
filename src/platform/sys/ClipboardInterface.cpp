/*
 * Keeps clipboard text and HTML in process memory, each with its own presence flag, so an empty
 * string that was put still counts as held. Reads, puts and Empty fail unless Open succeeded
 * before, and a second Open is refused until Close. Close drops only the open state: the contents
 * stay for the next Open.
 */
#include "platform/sys/ClipboardInterface.h"

namespace sys {

bool MemoryClipboard::Open() {
  if (m_openFails || m_open) return false;
  m_open = true;
  return true;
}

void MemoryClipboard::Close() { m_open = false; }

bool MemoryClipboard::Empty() {
  if (!m_open) return false;
  m_text.clear();
  m_htmlFormat.clear();
  m_html.clear();
  m_hasText = false;
  m_hasHtml = false;
  return true;
}

bool MemoryClipboard::GetText(std::u16string& text) {
  // Cleared before the checks, so a failed call leaves no earlier text with the caller.
  text.clear();
  if (!m_open || !m_hasText) return false;
  text = m_text;
  return true;
}

bool MemoryClipboard::SetText(const std::u16string& text) {
  if (!m_open || m_writeFails) return false;
  m_text = text;
  m_hasText = true;
  return true;
}

bool MemoryClipboard::SetHtml(const std::string& htmlFormat, const std::string& html) {
  if (!m_open || m_writeFails) return false;
  m_htmlFormat = htmlFormat;
  m_html = html;
  m_hasHtml = true;
  return true;
}

bool MemoryClipboard::GetHtml(std::string& htmlFormat, std::string& html) {
  htmlFormat.clear();
  html.clear();
  if (!m_open || !m_hasHtml) return false;
  htmlFormat = m_htmlFormat;
  html = m_html;
  return true;
}

MemoryClipboard* GetMemoryClipboard() {
  static MemoryClipboard s_memory;
  return &s_memory;
}

}  // namespace sys

template <>
sys::ClipboardInterface& DefaultInstalled<sys::ClipboardInterface>() {
  return *sys::GetMemoryClipboard();
}
