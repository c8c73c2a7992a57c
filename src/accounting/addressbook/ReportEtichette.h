#pragma once
// ReportEtichette: the report of a sheet of labels. Each label is one cell
// of a table of labelsAcross cells per row and labelsDown rows per page; a
// new table with the class "pagebreakbefore" starts each page. The style
// sheet sizes the cells from the paper, the page margins and the label
// counts, and pads the cells along the paper's edges by what the printer
// cannot print beyond the label margins.
//
// ReportEtichetteMsgs: the layout warnings of the exporter for that report.
// With the warn flag each warning becomes message 7829 on the label's row
// and the user is asked once (7822) whether to go on; without it the
// warnings are dropped silently and the output goes on.
//
// Numbers of the style sheet are written independent of the user's locale,
// in the general form with at most six significant digits.
//
// Errors: nothing throws; Build always answers true.

#include <vector>

#include "accounting/addressbook/StruStampaEtichette.h"
#include "foundation/FloatGeometry.h"
#include "foundation/ListaContCampo.h"
#include "report/ILayoutWarningObserver.h"
#include "shell/MsgMgr.h"

class QulDataUnit;

namespace Report {
class CssStyleSheet;
class DocumentNode;
}  // namespace Report

class ReportEtichette {
 public:
  ReportEtichette(const ListaContCampo& labels, const StruStampaEtichette& settings, QulDataUnit* unit);
  virtual ~ReportEtichette() = default;

  // Page size and printer margins (left, top, right, bottom) in points.
  virtual bool Build(Report::DocumentNode* document, Report::CssStyleSheet* sheet, const FloatSize& page,
                     const FloatRect& printerMargins);

  // One record per printed label (its data unit and row), in label order.
  const std::vector<TipoMessaggio>& GetMessages() const { return m_messages; }

  // A length in millimetres as the style sheet writes it ("12.5mm").
  static CStringW FormatMm(float millimetres);
  // A number as printf's %g writes it, in the classic locale.
  static CStringW FormatNumber(double value);

 private:
  void BuildDocument(Report::DocumentNode* document);
  void BuildStyleSheet(Report::CssStyleSheet* sheet, const FloatSize& page, const FloatRect& printerMargins);

  ListaContCampo m_labels;
  StruStampaEtichette m_settings;
  QulDataUnit* m_unit;
  std::vector<TipoMessaggio> m_messages;
};

class ReportEtichetteMsgs : public Report::ILayoutWarningObserver {
 public:
  ReportEtichetteMsgs(const std::vector<TipoMessaggio>& messages, bool warn);

  void AddWarning(const Report::LayoutWarning& warning) override;
  bool Confirm() override;

 private:
  std::vector<TipoMessaggio> m_messages;
  bool m_warn;
};
