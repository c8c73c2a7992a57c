#include "accounting/ContBase.h"

void ContBase::LoadSettings() { QulAction::LoadSettings(); }
void ContBase::SaveSettings() { QulAction::SaveSettings(); }
void ContBase::UpgradeSettings() { QulAction::UpgradeSettings(); }
void ContBase::RebuildViews(PassoUndo* /*step*/) {}
void ContBase::SetAmountRounding(int /*rounding*/) {}
