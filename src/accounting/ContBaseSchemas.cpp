#include "accounting/ContBase.h"

#include "document/BDTabDati.h"
#include "foundation/Riga.h"

ColonnaList ContBase::BuildTransactionBaseColumns(bool /*forBudget*/) const { return ColonnaList(); }
ColonnaList ContBase::AddVatColumns() const { return ColonnaList(); }
ColonnaList ContBase::AddCostCenterColumns() const { return ColonnaList(); }
ColonnaList ContBase::AddExpiryColumns() const { return ColonnaList(); }
ColonnaList ContBase::AddLockColumns() const { return ColonnaList(); }
ColonnaList ContBase::AddAddressColumns() const { return ColonnaList(); }
void ContBase::SetAddressViewColumns(ColonnaList& /*view*/) {}
void ContBase::BuildVatCodesColumns(ColonnaList& /*view*/) const {}
std::unique_ptr<BDTabDati> ContBase::CreateVatCodesTable() const { return nullptr; }
void ContBase::AddVatReportColumns(ColonnaList& /*view*/) const {}
void ContBase::ClearVatData() {}
void ContBase::ClearAddressData() {}
void ContBase::ClearTransactionWorkColumns(Riga& /*row*/) {}
