#include "accounting/ContBase.h"

#include "document/BDTabDati.h"

ColonnaList ContBase::BuildExchangeRatesColumns(unsigned /*language*/, bool /*history*/) {
  return ColonnaList();
}
std::unique_ptr<BDTabDati> ContBase::CreateVatReportTable(const ColonnaList& /*columns*/) const {
  return nullptr;
}
void ContBase::ShowVatColumnsPresetA(ColonnaList& /*view*/) {}
void ContBase::ShowVatColumnsPresetB(ColonnaList& /*view*/) {}
void ContBase::ShowVatColumnsPresetC(ColonnaList& /*view*/) {}
