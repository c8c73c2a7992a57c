#pragma once
// ReportReminderOptions: the options of a payment reminder run: whether the
// reminder transactions are booked after printing, which parts of the
// letters print, the invoices chosen for reminding, the letter texts and
// the page margins.
//
// Letter texts (ccTesti, by key): 1 and 2 title and body of a letter whose
// highest level is 1 or less, 3 and 4 at level 2, 5 and 6 at level 3, 7 the
// closing line, 8 the text of an empty amount. Constructed with texts, both
// ccTesti and ccTestiOri (the defaults the user can go back to) hold the
// built-in texts; constructed without, both stay empty.
//
// XML: element "ReportReminderOptions" with the four flags (text "1" for
// true, empty for false), "ccMargini", "ccTesti" and "ccTestiOri" each
// holding its record, and last the base element. Reading takes that element
// as a child of the node when there is one, else the node itself; a missing
// child leaves its member unchanged. The selection is not written: it lives
// only as long as the options.

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "journal/JournalCodes.h"
#include "reportparams/MarginiStampa.h"
#include "reportparams/ParametriDlgXML.h"

// The key of an invoice in the reminder selection: the account and the
// invoice number kept apart (JournalPairKey), so that account "1" with
// invoice "23" and account "12" with invoice "3" are two invoices.
inline CStringW ReminderSelectionKey(const CStringW& account, const CStringW& invoice) {
  return JournalPairKey(account, invoice);
}

class ReportReminderOptions : public ParametriDlgXML {
 public:
  static constexpr const char* kElement = "ReportReminderOptions";

  // Keys of the letter texts.
  enum TextKey : int {
    kTitleLevel1 = 1,
    kBodyLevel1 = 2,
    kTitleLevel2 = 3,
    kBodyLevel2 = 4,
    kTitleLevel3 = 5,
    kBodyLevel3 = 6,
    kClosing = 7,
    kEmptyAmount = 8,
  };

  explicit ReportReminderOptions(bool withTexts = true);
  ReportReminderOptions(const ReportReminderOptions& other) = default;
  ReportReminderOptions& operator=(const ReportReminderOptions& other) = default;

  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  // Whether the selection holds the invoice as chosen.
  bool IsChosen(const CStringW& account, const CStringW& invoice) const;

  bool creaRegistrazioniRichiami = true;
  bool stampaIntestazionePagina = true;
  bool stampaTabellaRiassuntiva = true;
  bool stampaEstratto = true;
  // ReminderSelectionKey to chosen.
  JournalCodeMap<bool> selection;
  ContCampo ccTesti;
  ContCampo ccTestiOri;
  MarginiStampa ccMargini;
};
