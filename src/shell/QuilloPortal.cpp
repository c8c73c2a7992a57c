/*
 * Serves feeds and the version answer from the portal's cached texts, keeping the last good feed
 * in the object, and supplies the maker through which the application gets its portal.
 */
#include "shell/QuilloPortal.h"

#include <tinyxml2.h>

#include "platform/sys/Installed.h"

const Rss2File& QuilloPortal::Load(const char16_t* key, Rss2File& feed) {
  tinyxml2::XMLDocument document;
  if (LoadCachedXml(CStringW(key), document)) {
    // Rss2File::Parse empties its object before it can fail, so it works on a separate one and the
    // feed is replaced only after success.
    Rss2File read;
    if (read.Parse(document)) feed = read;
  }
  return feed;
}

CStringW QuilloPortal::GetVersionAnswer() {
  CStringW text;
  if (!GetCachedText(CStringW(u"version"), text)) return m_version;
  std::u16string_view view = text.View();
  while (!view.empty() && (view.back() == u' ' || view.back() == u'\r' || view.back() == u'\n' || view.back() == u'\t')) {
    view.remove_suffix(1);
  }
  CStringW trimmed;
  trimmed.AssignChars(view.data(), static_cast<uint32_t>(view.size()));
  m_version = IsDottedVersion(trimmed) ? trimmed : CStringW();
  return m_version;
}

bool IsDottedVersion(const CStringWBase& text) {
  int parts = 1;
  int digits = 0;
  for (char16_t unit : text.View()) {
    if (unit >= u'0' && unit <= u'9') {
      // digits counts within the current part: "6.0.9" ends with parts 3 and digits 1, while
      // "6..9" and "6.0." fail because a part is empty.
      if (++digits > 5) return false;
    } else if (unit == u'.' && digits > 0) {
      ++parts;
      digits = 0;
    } else {
      return false;
    }
  }
  return digits > 0 && (parts == 3 || parts == 4);
}

QuilloPortal* AsQuilloPortal(IProgramPortal* portal) { return dynamic_cast<QuilloPortal*>(portal); }

namespace {

std::unique_ptr<IProgramPortal> MakeQuilloPortal() { return std::make_unique<QuilloPortal>(); }

}  // namespace

void InstallQuilloPortal() { Installed<ProgramPortalMaker>::Install(&MakeQuilloPortal); }
