#pragma once
// Web addresses taken apart and put together: Url (scheme, host, port, path,
// query), the query builder UrlQuery, the path builder UrlPath and
// PercentEncode for query keys and values.
//
// Errors: nothing throws and nothing fails: a text that is no address leaves
// the Url cleared and invalid, and an invalid Url builds an empty text.
// Threads: plain values; a copy handed to another thread must not share its
// text blocks (see CStringW).

#include <cstdint>

#include "foundation/CStringW.h"

// A query key or value made safe for a query: "%" gives "%25", "+" "%2B", a
// space "+", and "#" "$" "&" "," "/" ":" ";" "=" "?" "@" give "%23" "%24" "%26"
// "%2C" "%2F" "%3A" "%3B" "%3D" "%3F" "%40". Characters that may not stand in
// an address at all (control characters, '"' "<" ">" "[" "\" "]" "^" "`" "{" "|"
// "}" and everything outside ASCII) become "%XX" for each byte of their UTF-8
// form. Letters, digits and "-._~!'()*" stay as they are.
CStringW PercentEncode(const CStringWBase& text);

class Url {
 public:
  // Parts written by Build.
  static constexpr unsigned kScheme = 0x01;
  static constexpr unsigned kHost = 0x08;
  static constexpr unsigned kPort = 0x10;
  static constexpr unsigned kPath = 0x20;
  static constexpr unsigned kQuery = 0x40;
  static constexpr unsigned kAll = 0xFF;

  Url() = default;
  // Takes the parts as given; valid when scheme and host are not empty,
  // otherwise every part is cleared.
  Url(const CStringW& scheme, const CStringW& host, const CStringW& path, const CStringW& query,
      const CStringW& port);

  // Takes an address apart: "scheme://host:port/path?query"; without "://" the
  // scheme is "http". The path is kept without its leading "/". Invalid (and
  // empty) only when nothing follows the scheme.
  void Parse(const CStringWBase& text);
  void Clear();
  bool IsValid() const { return m_valid; }

  // The parts whose bit is in include and not in exclude: "scheme://", the
  // host, ":port" when there is a port, the path (with a "/" before it) when
  // there is one, "?query" when there is one. Empty for an invalid Url.
  CStringW Build(unsigned include, unsigned exclude) const;
  CStringW ToString() const { return Build(kAll, 0); }

  const CStringW& GetScheme() const { return m_scheme; }
  const CStringW& GetPort() const { return m_port; }
  const CStringW& GetHost() const { return m_host; }
  const CStringW& GetPath() const { return m_path; }
  const CStringW& GetQuery() const { return m_query; }

 private:
  CStringW m_scheme;
  CStringW m_port;
  CStringW m_host;
  CStringW m_path;
  CStringW m_query;
  bool m_valid = false;
};

// A query text built from key and value pairs joined by "&".
class UrlQuery {
 public:
  // Appends the text as it is ("&" before it unless the query is empty);
  // nothing for an empty text.
  void AppendRaw(const CStringWBase& text);
  // Appends the encoded key and, when the value is not empty, "=" and the
  // encoded value; nothing for an empty key.
  void Append(const CStringWBase& key, const CStringWBase& value);

  const CStringW& GetText() const { return m_text; }
  bool IsEmpty() const { return m_text.IsEmpty(); }

 private:
  CStringW m_text;
};

// A path built from parts joined by single "/".
class UrlPath {
 public:
  // The first part is taken as it is; a later one is appended after one "/"
  // without its own leading "/". An empty part, and a later part that is only
  // "/", add nothing.
  void Append(const CStringWBase& part);

  const CStringW& GetText() const { return m_text; }

 private:
  CStringW m_text;
};
