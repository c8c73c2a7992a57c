/*
 * Reads an RSS document from a tinyxml2 tree into plain values. Control goes down the tree: the
 * file parser checks the root and passes on the channel, which passes on its items, and these read
 * their own dates and enclosures. These element parsers clear valid first and set it again only on
 * success, so fields may be filled in an object that is not valid. A refused item refuses its
 * channel and thereby the whole file.
 */
#include "shell/Rss2.h"

#include "foundation/UrlHelpers.h"
#include "shell/InternetPortal.h"
#include "shell/Rss2_p.h"

#include <tinyxml2.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

CStringW FromUtf8(const char* text) { return RssFromUtf8(text); }

CStringW ElementText(const tinyxml2::XMLElement& element) { return FromUtf8(element.GetText()); }

// Accepts null, so callers can pass the result of a child search untested.
bool Named(const tinyxml2::XMLElement* element, const char* name) {
  return element != nullptr && std::strcmp(element->Name(), name) == 0;
}

// The leading decimal digits of a text (after an optional sign) as a number,
// held within the int range however many digits there are; 0 without digits.
int ReadInt(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Growth stops at 1000000000000 or above, so value stays below ten times that and cannot
    // overflow; further digits are passed over and the limit below applies.
    if (value < 1000000000000LL) value = value * 10 + (text[i] - '0');
  }
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

// --- Rss2Date ---

void Rss2Date::Clear() { year = month = day = hour = minute = second = 0; }

// Reads tokens by position: "Tue, 10 Jun 2003 04:00:00 EST" gives 2003, 6, 10 and, with the zone's
// five hours added, hour 9.
void Rss2Date::Parse(const char* text) {
  Clear();
  if (text == nullptr) return;
  std::vector<std::string_view> tokens;
  const std::string_view all(text);
  for (size_t i = 0; i < all.size();) {
    while (i < all.size() && std::strchr(" \t\r\n", all[i]) != nullptr) ++i;
    const size_t start = i;
    while (i < all.size() && std::strchr(" \t\r\n", all[i]) == nullptr) ++i;
    if (i > start) tokens.push_back(all.substr(start, i - start));
  }
  size_t next = 0;
  // Past the last token it answers an empty view, which ReadInt turns into 0, so a short text
  // leaves the later fields at 0.
  auto take = [&]() -> std::string_view { return next < tokens.size() ? tokens[next++] : std::string_view(); };

  std::string_view token = take();
  // The weekday is optional and told by its length: "Tue," has four characters, a day number at
  // most two.
  if (token.size() >= 3) token = take();  // the weekday, skipped
  day = ReadInt(token);

  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  token = take();
  // The match is exact, case included; any other word leaves month at 0.
  for (size_t m = 0; m < kMonths.size(); ++m) {
    if (token == kMonths[m]) month = static_cast<int>(m) + 1;
  }
  year = ReadInt(take());

  token = take();
  // Only the length is tested, for the form "04:00:00"; a time of another length leaves all three
  // fields at 0.
  if (token.size() == 8) {
    hour = ReadInt(token.substr(0, 2));
    minute = ReadInt(token.substr(3, 2));
    second = ReadInt(token.substr(6, 2));
  }

  token = take();
  struct Zone {
    const char* name;
    int hours;
  };
  static constexpr Zone kZones[] = {{"EST", 5}, {"EDT", 4}, {"CST", 6}, {"CDT", 5},
                                    {"MST", 7}, {"MDT", 6}, {"PST", 8}, {"PDT", 7}};
  // The named zones lie behind UTC, so their hours are added. A name not listed, such as "GMT",
  // changes nothing.
  for (const Zone& zone : kZones) {
    if (token == zone.name) hour += zone.hours;
  }
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    // A zone ahead of UTC is taken away: "+0200" turns hour 10 into 8, while "-0530" adds 5 hours
    // and 30 minutes.
    const int sign = token[0] == '+' ? -1 : 1;
    hour += sign * ReadInt(token.substr(1, 2));
    if (token.size() > 3) minute += sign * ReadInt(token.substr(3, 2));
  }
}

CStringW Rss2Date::DateText() const {
  // Three ints of at most 11 characters each fit with room to spare. The padding gives "20030610"
  // for 10 June 2003 and "00000000" for a cleared date.
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return FromUtf8(text);
}

CStringW Rss2Date::TimeText() const {
  char text[48];
  std::snprintf(text, sizeof text, "%02d%02d%02d", hour, minute, second);
  return FromUtf8(text);
}

// --- Rss2Enclosure ---

bool Rss2Enclosure::Parse(const tinyxml2::XMLElement* element) {
  // The three attributes are all required; when a later one is missing, those read before it stay
  // filled while valid is false.
  valid = false;
  if (!Named(element, "enclosure")) return false;
  const char* urlText = element->Attribute("url");
  if (urlText == nullptr) return false;
  url = FromUtf8(urlText);
  const char* typeText = element->Attribute("type");
  if (typeText == nullptr) return false;
  type = FromUtf8(typeText);
  const char* lengthText = element->Attribute("length");
  if (lengthText == nullptr) return false;
  length = ReadInt(lengthText);
  valid = true;
  return true;
}

// --- Rss2Item ---

namespace {

void CollectText(const tinyxml2::XMLElement& element, CStringW& target) {
  std::u16string text;
  TiXmlTextVisitor visitor(&text);
  // Accept walks the whole subtree, so text inside nested markup reaches the visitor too, whereas
  // GetText answers only text at the element's start.
  element.Accept(&visitor);
  target.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

bool Rss2Item::ParseXmlText(const CStringW& text) {
  if (text.IsEmpty()) return false;
  tinyxml2::XMLDocument document;
  const std::string bytes = text.ToStdUtf8();
  if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) return false;
  const tinyxml2::XMLElement* root = document.RootElement();
  // The root belongs to the local document, so it must be read before this method returns.
  return root != nullptr && Parse(root);
}

// An item needs a title or a description, even an empty one. Categories and enclosures are
// appended, so start from a new item, as Rss2Channel::Parse does.
bool Rss2Item::Parse(const tinyxml2::XMLElement* element) {
  valid = false;
  if (!Named(element, "item")) return false;
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    const char* name = child->Name();
    if (std::strcmp(name, "title") == 0) {
      CollectText(*child, title);
      valid = true;
    } else if (std::strcmp(name, "link") == 0) {
      link = ElementText(*child);
    } else if (std::strcmp(name, "description") == 0) {
      CollectText(*child, description);
      valid = true;
    } else if (std::strcmp(name, "expires") == 0) {
      expires.Parse(child->GetText());
    } else if (std::strcmp(name, "pubDate") == 0) {
      pubDate.Parse(child->GetText());
    } else if (std::strcmp(name, "guid") == 0) {
      guid = ElementText(*child);
    } else if (std::strcmp(name, "category") == 0) {
      categories.push_back(ElementText(*child));
    } else if (std::strcmp(name, "enclosure") == 0) {
      Rss2Enclosure enclosure;
      // The result is not looked at: an incomplete enclosure is still listed, with valid false,
      // and does not refuse the item.
      enclosure.Parse(child);
      enclosures.push_back(enclosure);
    }
  }
  return valid;
}

bool Rss2Item::OpenLink(InternetPortal* portal, OWL::TWindow* owner) const {
  if (portal == nullptr) return false;
  Url url;
  url.Parse(link);
  return portal->OpenUrlWithQuery(url, owner);
}

// --- Rss2Channel ---

bool Rss2Channel::Parse(const tinyxml2::XMLElement* element) {
  valid = false;
  if (!Named(element, "channel")) return false;
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    const char* name = child->Name();
    if (std::strcmp(name, "title") == 0) {
      CollectText(*child, title);
    } else if (std::strcmp(name, "link") == 0) {
      link = ElementText(*child);
    } else if (std::strcmp(name, "description") == 0) {
      CollectText(*child, description);
    } else if (std::strcmp(name, "language") == 0) {
      language = ElementText(*child);
    } else if (std::strcmp(name, "item") == 0) {
      Rss2Item item;
      // Items read before the refused one stay in the list, but the channel is not valid.
      if (!item.Parse(child)) return false;
      items.push_back(std::move(item));
    }
  }
  valid = true;
  return true;
}

// --- Rss2File ---

bool Rss2File::Parse(const tinyxml2::XMLDocument& document) {
  valid = false;
  if (document.Error()) return false;
  version.Empty();
  base.Empty();
  // A new channel drops the items of an earlier read, to which Rss2Channel::Parse would otherwise
  // append. A document with an error returns before this and leaves the old content, with valid
  // false.
  channel = Rss2Channel();
  const tinyxml2::XMLElement* root = document.FirstChildElement();
  if (!Named(root, "rss")) return false;
  const char* versionText = root->Attribute("version");
  if (versionText == nullptr) return false;
  version = FromUtf8(versionText);
  if (const char* baseText = root->Attribute("xml:base")) base = FromUtf8(baseText);
  // Without a "channel" child the search answers null, which Named refuses.
  if (!channel.Parse(root->FirstChildElement("channel"))) return false;
  valid = true;
  return true;
}
