#pragma once
// JournalTransactionsParam: the options of the journal of movements, shared
// by the customer and supplier report and the payment reminders.
//
// No numbered-field form of its own (the base part only). XML: element
// "JournalTransactionsParam" with one child per member that has an XML name,
// in the order of the members below from "addAccountInfo" to
// "csTerzaScadenzaInGiorni", then "periodoComplessivo" holding the period's
// element, then the base element. Reading takes the child element of that
// name when the node has one, else the node itself; a missing child leaves
// its member as it is, a flag is true when its text is not empty. The three
// code sets, the budget-opening flag, the maximum depth and the two numbers
// have no XML name: they are neither written nor read.
//
// JournalVatParam has the same members and XML under the element
// "JournalVatParam", without "controllaDuplicati".

#include "foundation/CStringW.h"
#include "journal/JournalCodes.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ParametriDlgXML.h"

class JournalTransactionsParam : public ParametriDlgXML {
 public:
  static constexpr const char* kElement = "JournalTransactionsParam";
  static constexpr const char* kPeriodElement = "periodoComplessivo";
  static constexpr int kDefaultMaxDepth = 5;

  JournalTransactionsParam() = default;
  JournalTransactionsParam(const JournalTransactionsParam& other) = default;
  JournalTransactionsParam& operator=(const JournalTransactionsParam& other) = default;

  // Every member at its default, the sets emptied.
  void SetDefaults() override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;
  // Copies every member, the sets and the period included.
  void Assign(const JournalTransactionsParam& other) { *this = other; }

  DatiSelezionaPeriodo period;
  int firstNumber = 1;   // carried with the record, read nowhere
  int secondNumber = 36; // carried with the record, read nowhere
  JournalCodeSet accounts;  // empty: every account
  bool addOpeningAmounts = false;
  bool addTransactions = false;
  bool addSegmenti = false;
  bool addSeparateLineForCostCenters = false;
  bool addBudget = false;
  bool addBudgetOpening = true;
  JournalCodeSet variants;  // budget variants; empty: every variant
  bool addAccountInfo = false;
  JournalCodeSet cashFlowGroups;  // the Gr of the cash accounts
  bool includiClienti = true;
  CStringW csSingoloCliente;
  bool includiFornitori = true;
  CStringW csSingoloFornitore;
  bool includiAnnoPrecedente = false;
  bool controllaDuplicati = false;
  int maxDepth = kDefaultMaxDepth;
  bool filtraStatoFatture = true;
  bool visualizzaFattureAperte = true;
  bool visualizzaFatturePagate = false;
  bool visualizzaFattureScadute = true;
  CStringW csVisualizzaScadenza;
  bool filtraSingolaFattura = false;
  CStringW csSingolaFattura;
  bool filtraSingoloTipoDoc = false;
  CStringW csTipoDoc;
  bool usaRaggruppamentoLivello[3] = {false, false, false};
  CStringW csRaggruppamentoLivello[3];
  CStringW csRaggruppamentoLivelloDes[3];
  bool soloTotali = false;
  CStringW csGruppoClienti;
  CStringW csGruppoFornitori;
  CStringW csPrimaScadenzaInGiorni = u"30";
  CStringW csSecondaScadenzaInGiorni = u"10";
  CStringW csTerzaScadenzaInGiorni = u"10";

 protected:
  // The XML of the members under an element of that name; "controllaDuplicati"
  // only with withDuplicates.
  tinyxml2::XMLElement* WriteMembers(tinyxml2::XMLDocument& document, const char* element,
                                     bool withDuplicates) const;
  void ReadMembers(const tinyxml2::XMLNode* node, const char* element, bool withDuplicates);
};
