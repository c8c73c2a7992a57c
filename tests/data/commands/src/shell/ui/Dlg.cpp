// Right: a dialog answers its own button ids.
static const OWL::TResponseTable table{OWL::CommandEntry(kOkButton, &Dlg::CmOk)};
