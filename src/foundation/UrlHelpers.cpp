/*
 * Takes web addresses apart, joins them again and escapes text for queries. Url::Parse cuts views
 * of the text at the first separator of each kind and copies the pieces into the members, which
 * Build joins again only while m_valid is set. UrlQuery::Append passes key and value through
 * PercentEncode and gives the finished pair to AppendRaw, whereas Url itself neither encodes nor
 * decodes its parts.
 */
#include "foundation/UrlHelpers.h"

#include <string>
#include <string_view>

#include "foundation/StringBlock_p.h"

namespace {

CStringW FromView(std::u16string_view text) {
  CStringW result;
  result.AssignChars(text.data(), uint32_t(text.size()));
  return result;
}

// The two sides of the first separator; without one, all of it is the first side.
void SplitAtFirst(std::u16string_view text, char16_t separator, CStringW& first, CStringW& second) {
  const size_t at = text.find(separator);
  // Without a separator, second keeps what it held, so the caller must pass it empty; Parse does
  // this by calling Clear first.
  if (at == std::u16string_view::npos) {
    first = FromView(text);
    return;
  }
  first = FromView(text.substr(0, at));
  second = FromView(text.substr(at + 1));
}

// Characters that stand for themselves in a query key or value. The
// separators of addresses and queries and everything that may not appear in
// an address at all are encoded.
bool StaysAsItIs(char16_t c) {
  // Only 0x21 to 0x7E get past this test, so the switch has to list just the printable ASCII
  // characters that need encoding.
  if (c >= 0x80 || c < 0x21 || c == 0x7F) return false;
  switch (c) {
    case u'"': case u'<': case u'>': case u'\\': case u'^': case u'`': case u'{': case u'|': case u'}':
    case u'%': case u'+': case u'#': case u'$': case u'&': case u',': case u'/': case u':': case u';':
    case u'=': case u'?': case u'@': case u'[': case u']':
      return false;
    default:
      return true;
  }
}

void AppendEscapedBytes(std::u16string& out, std::string_view bytes) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  // The bytes are read as unsigned because a negative char shifted right would index before the
  // start of kHex. Byte 0xE9 gives "%E9": 0xE9 >> 4 is 14 and 0xE9 & 0x0F is 9.
  for (unsigned char b : bytes) {
    out += u'%';
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
}

}  // namespace

CStringW PercentEncode(const CStringWBase& text) {
  const std::u16string_view units = text.View();
  std::u16string out;
  out.reserve(units.size());
  size_t i = 0;
  while (i < units.size()) {
    const char16_t c = units[i];
    if (c == u' ') {
      out += u'+';
      ++i;
    } else if (StaysAsItIs(c)) {
      out += c;
      ++i;
    } else {
      // A surrogate pair is one character: encode both units together.
      size_t n = 1;
      // A high surrogate that ends the text or has no low one behind it keeps n at 1, so the unit
      // after it is still examined by itself.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        n = 2;
      AppendEscapedBytes(out, strblock::EncodeUnits(units.substr(i, n), CP_UTF8));
      i += n;
    }
  }
  return FromView(out);
}

// --- Url ---

Url::Url(const CStringW& scheme, const CStringW& host, const CStringW& path, const CStringW& query,
         const CStringW& port)
    : m_scheme(scheme), m_port(port), m_host(host), m_path(path), m_query(query) {
  m_valid = scheme.HasText() && host.HasText();
  if (!m_valid) Clear();
}

void Url::Clear() {
  m_scheme.Empty();
  m_port.Empty();
  m_host.Empty();
  m_path.Empty();
  m_query.Empty();
  m_valid = false;
}

void Url::Parse(const CStringWBase& text) {
  Clear();
  std::u16string_view rest = text.View();
  const size_t schemeEnd = rest.find(u"://");
  if (schemeEnd != std::u16string_view::npos) {
    m_scheme = FromView(rest.substr(0, schemeEnd));
    rest = rest.substr(schemeEnd + 3);
  } else {
    m_scheme = CStringW(u"http");
  }

  std::u16string_view hostAndPort = rest;
  std::u16string_view pathAndQuery;
  const size_t slash = rest.find(u'/');
  if (slash == std::u16string_view::npos) {
    if (rest.empty()) return;
  } else {
    hostAndPort = rest.substr(0, slash);
    pathAndQuery = rest.substr(slash + 1);
  }
  SplitAtFirst(hostAndPort, u':', m_host, m_port);
  if (!pathAndQuery.empty()) SplitAtFirst(pathAndQuery, u'?', m_path, m_query);
  m_valid = true;
}

CStringW Url::Build(unsigned include, unsigned exclude) const {
  CStringW out;
  if (!m_valid) return out;
  // A bit set in both masks is left out: Build(kAll, kQuery) gives 0xFF & ~0x40 = 0xBF, everything
  // but the query.
  const unsigned parts = include & ~exclude;
  if (parts & kScheme) {
    out.Append(m_scheme);
    out.Append(u"://");
  }
  if (parts & kHost) out.Append(m_host);
  if ((parts & kPort) && m_port.HasText()) {
    out.AppendChar(u':');
    out.Append(m_port);
  }
  if ((parts & kPath) && m_path.HasText()) {
    // Parse stores the path without its leading "/", but the constructor takes it as given; the
    // test writes a single "/" for "a/b" and "/a/b" alike.
    if (m_path.GetAt(0) != u'/') out.AppendChar(u'/');
    out.Append(m_path);
  }
  if ((parts & kQuery) && m_query.HasText()) {
    out.AppendChar(u'?');
    out.Append(m_query);
  }
  return out;
}

// --- UrlQuery ---

void UrlQuery::AppendRaw(const CStringWBase& text) {
  if (text.IsEmpty()) return;
  if (m_text.HasText()) m_text.AppendChar(u'&');
  m_text.Append(text);
}

void UrlQuery::Append(const CStringWBase& key, const CStringWBase& value) {
  if (key.IsEmpty()) return;
  // Both sides are encoded before they are joined, so a "&" or "=" inside them cannot be taken for
  // a separator: key "a b" with value "1&2" gives "a+b=1%262".
  CStringW pair = PercentEncode(key);
  if (value.HasText()) {
    pair.AppendChar(u'=');
    pair.Append(PercentEncode(value));
  }
  AppendRaw(pair);
}

// --- UrlPath ---

void UrlPath::Append(const CStringWBase& part) {
  if (part.IsEmpty()) return;
  if (m_text.IsEmpty()) {
    m_text = part;
    return;
  }
  std::u16string_view tail = part.View();
  if (tail.front() == u'/') tail.remove_prefix(1);
  if (tail.empty()) return;
  // The slash is added only when the path does not end with one, so "/a" and "/a/" followed by
  // "/b" both give "/a/b".
  if (m_text.GetAt(m_text.GetLength() - 1) != u'/') m_text.AppendChar(u'/');
  m_text.Append(FromView(tail));
}
