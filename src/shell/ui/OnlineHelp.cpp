#include "shell/ui/OnlineHelp.h"

#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "foundation/UrlHelpers.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"

namespace {

constexpr unsigned kLocaleUser = 0x400;

CStringW LocaleItem(unsigned localeId, unsigned item) {
  CStringW text;
  GetLocaleString(localeId, item, text);
  return text;
}

}  // namespace

OnlineHelp::OnlineHelp(HelpOpener opener) : m_opener(std::move(opener)) {}

bool OnlineHelp::ShowContents(OWL::TWindow* parent) { return Open(parent, CStringW(u"index"), CStringW()); }

bool OnlineHelp::ShowTopic(OWL::TWindow* parent, int topic, const CStringW& keyword) {
  CStringW number;
  number.SetInt(topic, true);
  return Open(parent, number, keyword);
}

bool OnlineHelp::SetLanguage(unsigned languageId) {
  (void)languageId;
  return true;
}

bool OnlineHelp::Open(OWL::TWindow* parent, const CStringW& topic, const CStringW& keyword) {
  if (!m_opener) return false;
  return m_opener(parent, BuildAddress(topic, keyword));
}

void OnlineHelp::AppendPortalKeys(UrlQuery& query) {
  query.Append(CStringW(u"app"), GetProductCode());
  query.Append(CStringW(u"vno"), GetCurrentVersionText());
  query.Append(CStringW(u"cty"), LocaleItem(kLocaleUser, kLocaleSIso3166CtryName));
  query.Append(CStringW(u"lng"), LocaleItem(GetLangMgr()->GetCurrentModule()->GetLanguageId(), kLocaleSAbbrevLangName));
  const CStringW& workplace = GetProgramSettings()->Workplace;
  if (workplace.HasText()) query.Append(CStringW(u"wky"), workplace);
}

CStringW OnlineHelp::BuildAddress(const CStringW& topic, const CStringW& keyword) {
  UrlPath path;
  path.Append(GetProgramString(kProgramPortalPath));
  path.Append(CStringW(u"help"));
  CStringW product = GetProductCode();
  product.MakeLower();
  path.Append(product);
  path.Append(CStringW(u"topic"));
  path.Append(topic);

  UrlQuery query;
  if (keyword.HasText()) query.Append(CStringW(u"hds"), keyword);
  AppendPortalKeys(query);  // the help page's own keys
  AppendPortalKeys(query);  // and the portal's, added when it opens an address
  const Url url(CStringW(u"http"), GetProgramString(kProgramWebHost), path.GetText(), query.GetText(), CStringW());
  return url.ToString();
}
