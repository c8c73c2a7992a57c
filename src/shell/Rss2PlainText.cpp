// The plain text of the HTML in feeds: titles and descriptions for the start
// page's lists, and the character references they carry.
#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "shell/Rss2.h"
#include "shell/Rss2_p.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The names of HTML's Latin-1 set, for the characters 161 to 255 in order.
constexpr std::array<std::u16string_view, 95> kLatin1Names{
    u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",   u"uml",    u"copy",   u"ordf",
    u"laquo",  u"not",    u"shy",    u"reg",    u"macr",   u"deg",    u"plusmn", u"sup2",   u"sup3",   u"acute",
    u"micro",  u"para",   u"middot", u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12", u"frac34",
    u"iquest", u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil", u"Egrave",
    u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",   u"ETH",    u"Ntilde", u"Ograve",
    u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",  u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",
    u"Yacute", u"THORN",  u"szlig",  u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",
    u"ccedil", u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",   u"eth",
    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide", u"oslash", u"ugrave", u"uacute",
    u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml"};

// The character of a name between "&" and ";"; 0 when the name is unknown.
char16_t NamedCharacter(std::u16string_view name) {
  struct NamedEntity {
    std::u16string_view name;
    char16_t character;
  };
  static constexpr NamedEntity kBasic[] = {{u"quot", 34}, {u"apos", 39}, {u"amp", 38},
                                     {u"lt", 60},   {u"gt", 62},   {u"nbsp", 32}};
  for (const NamedEntity& entry : kBasic) {
    if (entry.name == name) return entry.character;
  }
  for (size_t i = 0; i < kLatin1Names.size(); ++i) {
    if (kLatin1Names[i] == name) return static_cast<char16_t>(161 + i);
  }
  return 0;
}

// A decimal reference's digits (those before the first other character) as
// the character they name; U+FFFD for none, zero, a surrogate or a number
// past U+10FFFF.
void AppendNumbered(std::u16string_view digits, std::u16string& out) {
  unsigned long value = 0;
  for (char16_t unit : digits) {
    if (unit < u'0' || unit > u'9') break;
    value = std::min<unsigned long>(value * 10 + (unit - u'0'), 0x110000);
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    out.push_back(kReplacement);
  } else if (value < 0x10000) {
    out.push_back(static_cast<char16_t>(value));
  } else {
    value -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
  }
}

std::u16string DecodeEntities(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t position = 0;
  for (;;) {
    const size_t amp = text.find(u'&', position);
    if (amp == std::u16string_view::npos) break;
    const size_t semi = text.find(u';', amp);
    if (semi == std::u16string_view::npos) break;
    out.append(text.substr(position, amp - position));
    const std::u16string_view inner = text.substr(amp + 1, semi - amp - 1);
    if (!inner.empty() && inner[0] == u'#') {
      AppendNumbered(inner.substr(1), out);
    } else if (const char16_t named = NamedCharacter(inner)) {
      out.push_back(named);
    } else {
      out.append(text.substr(amp, semi - amp + 1));
    }
    position = semi + 1;
  }
  out.append(text.substr(position));
  while (!out.empty() && (out.back() == u' ' || out.back() == u'\n')) out.pop_back();
  return out;
}

CStringW ToCString(const std::u16string& text) {
  CStringW result;
  result.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return result;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The value of an attribute in a tag's text ("a href=\"x\" ..."); false when
// the tag has none.
bool TagAttribute(std::string_view tag, std::string_view name, std::string& value) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || std::string_view(" \t\r\n").find(tag[at - 1]) == std::string_view::npos) continue;
    size_t i = at + name.size();
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size()) return false;
    const char quote = tag[i];
    if (quote != '"' && quote != '\'') return false;
    const size_t end = tag.find(quote, i + 1);
    if (end == std::string_view::npos) return false;
    value.assign(tag.substr(i + 1, end - i - 1));
    return true;
  }
  return false;
}

// Reads HTML that is not well-formed XML the way the visitor reads a tree:
// text runs between the tags, "br" tags as line breaks, a link to the item's
// own link (when one is given) as "..." with its text dropped; comments,
// processing instructions and end tags give nothing; a "<" that opens no tag
// is text.
void ScanLeniently(std::string_view html, TiXmlTextVisitor& visitor, const RssPlainDescr::TiXmlDescrVisitor* descr) {
  size_t runStart = 0;
  auto flush = [&](size_t end) {
    const std::string_view run = html.substr(runStart, end - runStart);
    if (!IsBlank(run)) visitor.AppendText(RssFromUtf8(std::string(run).c_str()));
  };
  size_t i = 0;
  while (i < html.size()) {
    // A "<" before anything but a name, "/", "!" or "?" opens no tag.
    const char after = i + 1 < html.size() ? html[i + 1] : ' ';
    if (html[i] != '<' || !(std::isalpha(static_cast<unsigned char>(after)) || after == '/' || after == '!' || after == '?')) {
      ++i;
      continue;
    }
    const std::string_view rest = html.substr(i);
    size_t next;
    if (rest.substr(0, 4) == "<!--") {
      flush(i);
      const size_t end = html.find("-->", i + 4);
      next = end == std::string_view::npos ? html.size() : end + 3;
    } else if (rest.substr(0, 9) == "<![CDATA[") {
      flush(i);
      const size_t end = html.find("]]>", i + 9);
      const size_t stop = end == std::string_view::npos ? html.size() : end;
      visitor.AppendText(RssFromUtf8(std::string(html.substr(i + 9, stop - i - 9)).c_str()));
      next = end == std::string_view::npos ? html.size() : end + 3;
    } else {
      const size_t close = html.find('>', i);
      if (close == std::string_view::npos) break;  // the rest is text
      flush(i);
      const std::string_view tag = html.substr(i + 1, close - i - 1);
      const size_t nameEnd = std::min(tag.find_first_of(" \t\r\n/>"), tag.size());
      const std::string_view name = tag.substr(0, nameEnd);
      next = close + 1;
      std::string href;
      if (name == "br") {
        visitor.AppendLineBreak();
      } else if (descr != nullptr && name == "a" && TagAttribute(tag, "href", href) &&
                 descr->IsOwnLink("a", href.c_str())) {
        visitor.AppendMore();
        const size_t end = html.find("</a>", close);
        next = end == std::string_view::npos ? html.size() : end + 4;
      }
    }
    i = next;
    runStart = next;
  }
  flush(html.size());
}

// The shared steps of HtmlToPlainText and GetPlainDescription.
CStringW PlainText(const CStringW& html, TiXmlTextVisitor& visitor, std::u16string& text,
                   const RssPlainDescr::TiXmlDescrVisitor* descr) {
  const std::string bytes = html.ToStdUtf8();
  std::string xml = "<root>";
  xml.reserve(bytes.size() + 16);
  for (char c : bytes) {
    if (c == '&') xml += "&amp;";
    else xml += c;
  }
  xml += "</root>";
  tinyxml2::XMLDocument document;
  if (document.Parse(xml.data(), xml.size()) == tinyxml2::XML_SUCCESS) {
    document.Accept(&visitor);
  } else {
    // TinyXML keeps nothing of a document that fails, so the common HTML
    // that is not XML ("a<br>b") would lose all its text.
    text.clear();
    ScanLeniently(bytes, visitor, descr);
  }
  return ToCString(DecodeEntities(text));
}

}  // namespace

CStringW DecodeHtmlEntities(const CStringW& text) { return ToCString(DecodeEntities(text.View())); }

CStringW HtmlToPlainText(const CStringW& html) {
  std::u16string text;
  TiXmlTextVisitor visitor(&text);
  return PlainText(html, visitor, text, nullptr);
}

namespace RssPlainDescr {

CStringW GetPlainDescription(const Rss2Item& item) {
  std::u16string text;
  TiXmlDescrVisitor visitor(&text, item.link);
  return PlainText(item.description, visitor, text, &visitor);
}

}  // namespace RssPlainDescr
