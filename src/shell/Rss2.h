#pragma once
// The RSS 2.0 reader of the portal's feeds (news, highlights, advertisements)
// and of the local fallback feeds: a TinyXML tree read into a small model
// (file, channel, items, enclosures, dates), and the HTML of titles and
// descriptions turned into plain text for the start page's lists.
//
// Texts: element texts and text nodes are UTF-8 in the document; attribute
// values are read as UTF-8 too (the program has no other narrow code page).
// Nothing is ever written back as RSS.
//
// Errors: nothing throws and nothing is reported to the user; every failure
// is a false answer with the valid flag left clear. Feeds come from outside:
// any text, however malformed, deep or long, gives an answer without
// crashing (TinyXML refuses nesting deeper than its limit).
// Threads: plain values; the user-interface thread reads them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2
namespace OWL {
class TWindow;
}
class InternetPortal;

// A date of RFC 822 form ("Sat, 07 Sep 2002 09:42:31 GMT"), with the zone
// applied to hour and minute but not normalised (hours may leave 0-23,
// minutes 0-59, and the day never rolls over).
class Rss2Date {
 public:
  virtual ~Rss2Date() = default;
  // Clears every field, then reads the text (null: all stay 0).
  virtual void Parse(const char* text);
  void Clear();
  // Year in four, month and day in two digits, zero-filled; a negative or
  // longer value is written as it is.
  CStringW DateText() const;
  // Hour, minute and second in two digits each, zero-filled.
  CStringW TimeText() const;

  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Rss2Enclosure {
 public:
  virtual ~Rss2Enclosure() = default;
  // The attributes "url", "type" and "length" must all be there.
  virtual bool Parse(const tinyxml2::XMLElement* element);
  virtual bool IsValid() const { return valid; }

  CStringW url;
  int32_t length = 0;
  CStringW type;
  bool valid = false;
};

class Rss2Item {
 public:
  virtual ~Rss2Item() = default;
  // Parses a text holding one item element; false when the text is empty,
  // does not parse or has no root element.
  virtual bool ParseXmlText(const CStringW& text);
  // Valid when a title or a description was read.
  virtual bool Parse(const tinyxml2::XMLElement* element);
  virtual bool IsValid() const { return valid; }

  // Opens the link with the portal's query keys; false without portal or
  // when the link is not one the portal opens.
  bool OpenLink(InternetPortal* portal, OWL::TWindow* owner) const;

  CStringW PubDateText() const { return pubDate.DateText(); }
  CStringW PubTimeText() const { return pubDate.TimeText(); }
  CStringW ExpiresDateText() const { return expires.DateText(); }

  CStringW title;
  CStringW link;
  CStringW guid;
  Rss2Date pubDate;
  Rss2Date expires;
  CStringW description;
  std::vector<CStringW> categories;
  std::vector<Rss2Enclosure> enclosures;
  bool valid = false;
};

class Rss2Channel {
 public:
  virtual ~Rss2Channel() = default;
  // Fails at once on the first item that fails (the items read before it
  // stay in the list).
  virtual bool Parse(const tinyxml2::XMLElement* element);
  virtual bool IsValid() const { return valid; }

  CStringW title;
  CStringW link;
  CStringW description;
  CStringW language;
  std::vector<Rss2Item> items;
  bool valid = false;
};

class Rss2File {
 public:
  virtual ~Rss2File() = default;
  // The root must be "rss" with a "version" attribute and a valid "channel".
  virtual bool Parse(const tinyxml2::XMLDocument& document);
  virtual bool IsValid() const { return valid; }

  CStringW version;
  CStringW base;
  Rss2Channel channel;
  bool valid = false;
};

// The text of HTML: the text runs in document order, one blank between two
// runs, a line feed for each "br" element, then DecodeHtmlEntities. A fragment
// that is not well-formed XML (an unclosed "<br>", say) is read by a lenient
// scan of its tags, so its text is not lost.
CStringW HtmlToPlainText(const CStringW& html);

namespace RssPlainDescr {
// The plain text of the item's description, where a link element ("a") to the
// item's own link shows as "..." instead of its text.
CStringW GetPlainDescription(const Rss2Item& item);
}  // namespace RssPlainDescr

// Replaces character references: "&#" decimal number ";" gives that
// character (zero, surrogates and numbers past U+10FFFF give U+FFFD), the
// five XML names and "&nbsp;" (a plain blank) and the 95 names of HTML's
// Latin-1 set give theirs; an unknown name stays as written. The search goes
// on after each ";", so an "&" that starts no reference hides the reference
// after it. Trailing blanks and line feeds are removed.
CStringW DecodeHtmlEntities(const CStringW& text);
