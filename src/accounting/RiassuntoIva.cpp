#include "accounting/RiassuntoIva.h"

#include "accounting/ContBase.h"

RiassuntoIva::RiassuntoIva(ContBase& kind, const RiassuntoIva_Parametri& params, const CStringW& vatCode)
    : m_kind(kind), m_params(params), m_format(kind.GetFileAmountFormat()) {
  if (vatCode.HasText()) m_params.singleCode = vatCode;
}

RiassuntoIva::~RiassuntoIva() = default;

bool RiassuntoIva::Build() { return false; }

bool RiassuntoIva::Show() { return false; }
