/*
 * Builds the redirect query from the program's identity and two languages; the second overload
 * puts a page address before it unchanged.
 */
#include "shell/RedirectUrl.h"

#include <utility>

#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "shell/LangMgr.h"

CStringW BuildRedirectUrl(const CStringWBase& command) {
  CStringW programLanguage;
  GetLocaleString(GetLangMgr()->GetCurrentLanguage(), kLocaleSAbbrevLangName, programLanguage);
  CStringW threadLanguage;
  GetLocaleString(GetThreadLocaleId(), kLocaleSAbbrevLangName, threadLanguage);

  const std::pair<const char16_t*, CStringW> parts[] = {
      {u"&appname=", GetProductCode()},          {u"&cmd=", CStringW(command)},
      {u"&snum=", GetBuildId()},                 {u"&vcur=", GetCurrentVersionText()},
      {u"&dlang=", programLanguage},             {u"&tlang=", threadLanguage},
  };
  CStringW query(u"?");
  // Only the values are encoded, since the keys carry the "&" and "=" that separate the parts. The
  // first key has its "&" too, so the query begins "?&appname=".
  for (const auto& [key, value] : parts) {
    query.Append(key);
    query.Append(PercentEncodeQueryValue(value));
  }
  return query;
}

CStringW BuildRedirectUrl(const CStringWBase& pageAddress, const CStringWBase& command) {
  return CStringW(pageAddress) + BuildRedirectUrl(command);
}
