// Fuzz target: arbitrary bytes as what the portal delivers: a feed (the RSS
// reader over TinyXML, then the plain text of every title and description),
// HTML and character references, a date, a version answer and the
// advertisement statistics' text form.
//
// Input: the first byte picks what the rest is read as. Besides "no crash, no
// hang, no leak", it checks that the statistics' text written once reads back
// and writes the same text again.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <tinyxml2.h>

#include "foundation/CStringW.h"
#include "shell/AdsStatistics.h"
#include "shell/QuilloPortal.h"
#include "shell/Rss2.h"

namespace {

void ReadFeed(const std::string& bytes) {
  tinyxml2::XMLDocument document;
  document.Parse(bytes.data(), bytes.size());
  Rss2File file;
  file.Parse(document);
  for (const Rss2Item& item : file.channel.items) {
    HtmlToPlainText(item.title);
    RssPlainDescr::GetPlainDescription(item);
    item.PubDateText();
    item.ExpiresDateText();
  }
  NextAd(file.channel, CStringW(u"x"));
  PreviousAd(file.channel, CStringW(u"x"));
}

void ReadStatistics(const CStringW& text) {
  AdsStatisticsRecord record;
  record.Parse(text);
  const CStringW once = record.Serialize();
  AdsStatisticsRecord again;
  again.Parse(once);
  if (!(again.Serialize() == once)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const CStringW text = CStringW::FromStdUtf8(bytes);
  switch (data[0] % 5) {
    case 0: ReadFeed(bytes); break;
    case 1: HtmlToPlainText(text); break;
    case 2: DecodeHtmlEntities(text); break;
    case 3: {
      Rss2Date date;
      date.Parse(bytes.c_str());
      date.DateText();
      date.TimeText();
      IsDottedVersion(text);
      break;
    }
    default: ReadStatistics(text); break;
  }
  return 0;
}
