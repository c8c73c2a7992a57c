/*
 * Cuts a null-terminated UTF-16 text into tokens, one for each call of Next, which scans from
 * m_position to the next delimiter and copies what lies between into m_token. Trimming comes
 * before the test for emptiness, so SkipEmpty also drops a token of blanks. The delimiter set is
 * read on each call, so it may change between tokens.
 */
#include "report/StringTokenizer.h"

#include <string_view>

StringTokenizer::StringTokenizer(const char16_t* source, char16_t delimiter, int flags)
    : m_source(source), m_delimiters(1, delimiter), m_flags(flags) {
  if (m_source != nullptr) m_length = std::u16string_view(m_source).size();
}

StringTokenizer::StringTokenizer(const char16_t* source, const char16_t* delimiters, int flags)
    : m_source(source), m_delimiters(delimiters != nullptr ? delimiters : u""), m_flags(flags) {
  if (m_source != nullptr) m_length = std::u16string_view(m_source).size();
}

void StringTokenizer::SetDelimiter(char16_t delimiter) { m_delimiters.assign(1, delimiter); }

void StringTokenizer::SetDelimiters(const char16_t* delimiters) {
  // Null gives an empty set, with which Next takes the whole rest of the text as one token.
  m_delimiters = delimiters != nullptr ? delimiters : u"";
}

bool StringTokenizer::IsDelimiter(char16_t c) const {
  return m_delimiters.find(c) != std::u16string::npos;
}

void StringTokenizer::Trim() {
  const bool trimStart = (m_flags & TrimStart) != 0;
  const bool trimEnd = (m_flags & TrimEnd) != 0 && (m_flags & KeepDelimiter) == 0;
  // A token of nothing but blanks is cleared whichever trim flag is set; beyond this test a
  // non-blank exists, so size() - 1 cannot wrap.
  const size_t first = m_token.find_first_not_of(u' ');
  if (first == std::u16string::npos) {
    m_token.clear();
    return;
  }
  const size_t start = trimStart ? first : 0;
  const size_t end = trimEnd ? m_token.find_last_not_of(u' ') : m_token.size() - 1;
  m_token = m_token.substr(start, end + 1 - start);
}

const char16_t* StringTokenizer::Next() {
  for (;;) {
    m_found = false;
    if (m_source == nullptr || m_length == 0 || m_position < 0 ||
        static_cast<size_t>(m_position) >= m_length) {
      m_token.clear();
      m_delimiter = 0;
      return nullptr;
    }
    const size_t from = static_cast<size_t>(m_position);
    size_t i = from;
    while (i < m_length && !IsDelimiter(m_source[i])) ++i;
    if (i < m_length) {
      m_delimiter = m_source[i];
      const size_t count = i - from + ((m_flags & KeepDelimiter) != 0 ? 1 : 0);
      m_token.assign(m_source + from, count);
      // "a,,b" split at ',' moves the position to 2, 3 and -1, giving "a", "" and "b".
      m_position = i + 1 < m_length ? static_cast<int>(i + 1) : -1;
    } else {
      m_delimiter = 0;
      m_token.assign(m_source + from, m_length - from);
      m_position = -1;
    }
    if ((m_flags & (TrimStart | TrimEnd)) != 0) Trim();
    if ((m_flags & SkipEmpty) != 0 && m_token.empty()) continue;
    m_found = true;
    return m_token.c_str();
  }
}
