#pragma once
// The file-properties pages of an accounting file. Each page edits working
// copies of the base data (DatiBaseConta) and, on "Accounting", of the file's
// properties record, which the sheet's owner assigns to the file after OK.
//
// A page fills its controls when the sheet first shows it and copies them
// back when the user leaves it and on OK (SaveData), so a later page sees
// what an earlier one took. Only "Accounting" refuses: an invalid opening or
// closing date shows "<date> Invalid date " (3024) in a message box and keeps
// the page (and the sheet) open.
//
//   PP_DatiBase_ContBase_Base     5045 "Accounting": headers, period, basic currency
//   PP_DatiBase_ContBase_Opzioni  5050 "Options": date required, manual F9,
//                                 previous year's file, smart fill, signs
//   PP_DatiBase_ContBase_Address  5040 "Address": the fourteen address texts
//   PP_DatiBase_ContBase_Iva      5065 "VAT/Sales tax": account, rounding, cost centres
//   PP_DatiBase_Doppia_Multi      5060 "Foreign currency" (double entry)
//   PP_DatiBase_Cassa_Multi       5055 "Currency 2" (cash book, income and expense)
//
// While transactions are locked the basic currency and "Transaction date
// required" cannot be changed. Currency lists come from the program's
// currency-list file (silently missing) and the codes the page adds.
//
// Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "foundation/RigaList.h"
#include "shell/ui/TLPropertyPage.h"

class ContBase;
class DatiBaseConta;
class DatiCartella;
class TLComboBox;
class TLEdit;
namespace OWL {
class TCheckBox;
}

// What the six pages share: the kind, the working base data, the help topic
// and saving when the user leaves the page.
class PP_DatiBaseConta : public TLPropertyPage {
 public:
  PP_DatiBaseConta(TLPropertySheet* sheet, unsigned resourceId, int helpTopic, ContBase& kind,
                   DatiBaseConta& data);
  ~PP_DatiBaseConta() override;

  // SaveData; a refusal keeps the page in front.
  bool KillActive() override;
  // The page's help topic with its full title.
  void ShowHelp() override;

 protected:
  ContBase& m_kind;
  DatiBaseConta& m_data;
  int m_helpTopic;
};

class PP_DatiBase_ContBase_Base : public PP_DatiBaseConta {
 public:
  static constexpr unsigned kTemplate = 5045;
  static constexpr int kHelpTopicId = 2284;
  static constexpr unsigned kHeaderLeft = 21;
  static constexpr unsigned kHeaderRight = 23;
  static constexpr unsigned kOpeningDate = 25;
  static constexpr unsigned kClosingDate = 26;
  static constexpr unsigned kBasicCurrency = 52;

  PP_DatiBase_ContBase_Base(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data,
                            DatiCartella& properties);
  ~PP_DatiBase_ContBase_Base() override;
  bool SaveData() override;
  const ListaContCampo& GetCurrencies() const { return m_currencies; }

 protected:
  void SetupWindow() override;

 private:
  // The typed date as "yyyymmdd" (empty stays empty); false with the message.
  bool ReadDate(unsigned id, CStringW& date);

  TLEdit* m_headerLeft;
  TLEdit* m_headerRight;
  TLEdit* m_opening;
  TLEdit* m_closing;
  TLComboBox* m_currency;
  ListaContCampo m_currencies;
  DatiCartella& m_properties;
};

class PP_DatiBase_ContBase_Opzioni : public PP_DatiBaseConta {
 public:
  static constexpr unsigned kTemplate = 5050;
  static constexpr int kHelpTopicId = 2285;
  static constexpr unsigned kDateRequired = 33;
  static constexpr unsigned kManualRecalc = 34;
  static constexpr unsigned kPreviousYearFile = 61;
  static constexpr unsigned kBrowse = 62;
  static constexpr unsigned kSmartFill = 63;
  static constexpr unsigned kCostCentreSign = 64;
  static constexpr unsigned kMinusSeparator = 65;

  PP_DatiBase_ContBase_Opzioni(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data);
  ~PP_DatiBase_ContBase_Opzioni() override;
  void LoadData() override;
  bool SaveData() override;
  // The Browse button: the previous year's file chosen in the open dialog.
  void CmBrowse();

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  OWL::TCheckBox* m_dateRequired;
  OWL::TCheckBox* m_manualRecalc;
  TLEdit* m_previousYear;
  OWL::TCheckBox* m_smartFill;
  OWL::TCheckBox* m_costCentreSign;
  OWL::TCheckBox* m_minusSeparator;
};

class PP_DatiBase_ContBase_Address : public PP_DatiBaseConta {
 public:
  static constexpr unsigned kTemplate = 5040;
  static constexpr int kHelpTopicId = 2286;
  static constexpr int kFieldCount = 14;
  // The edits, in the order of the address members.
  static constexpr unsigned kEdits[kFieldCount] = {21, 24, 25, 30, 32, 33, 34, 35, 37, 36, 40, 41, 42, 43};

  PP_DatiBase_ContBase_Address(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data);
  ~PP_DatiBase_ContBase_Address() override;
  bool SaveData() override;

 protected:
  void SetupWindow() override;

 private:
  TLEdit* m_edits[kFieldCount];
};

class PP_DatiBase_ContBase_Iva : public PP_DatiBaseConta {
 public:
  static constexpr unsigned kTemplate = 5065;
  static constexpr int kHelpTopicId = 2290;
  static constexpr unsigned kVatAccount = 50;
  static constexpr unsigned kVatRounding = 52;
  static constexpr unsigned kCostCentre1 = 53;
  static constexpr unsigned kCostCentre2 = 55;
  static constexpr unsigned kCostCentre3 = 57;

  PP_DatiBase_ContBase_Iva(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data);
  ~PP_DatiBase_ContBase_Iva() override;
  void LoadData() override;
  bool SaveData() override;
  const ListaContCampo& GetAccounts() const { return m_accounts; }

 protected:
  void SetupWindow() override;

 private:
  TLComboBox* m_account;
  TLEdit* m_rounding;
  TLComboBox* m_costCentres[3];
  ListaContCampo m_accounts;
};

class PP_DatiBase_Doppia_Multi : public PP_DatiBaseConta {
 public:
  static constexpr unsigned kTemplate = 5060;
  static constexpr int kHelpTopicId = 2292;
  static constexpr unsigned kCurrency2 = 54;
  static constexpr unsigned kProfitAccount = 56;
  static constexpr unsigned kLossAccount = 58;
  static constexpr unsigned kRateFromBasic = 59;

  PP_DatiBase_Doppia_Multi(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data);
  ~PP_DatiBase_Doppia_Multi() override;
  bool SaveData() override;
  const ListaContCampo& GetCurrencies() const { return m_currencies; }
  const ListaContCampo& GetAccounts() const { return m_accounts; }

 protected:
  void SetupWindow() override;

 private:
  TLComboBox* m_profit;
  TLComboBox* m_loss;
  TLComboBox* m_currency;
  OWL::TCheckBox* m_rateFromBasic;
  ListaContCampo m_currencies;
  ListaContCampo m_accounts;
};

class PP_DatiBase_Cassa_Multi : public PP_DatiBaseConta {
 public:
  static constexpr unsigned kTemplate = 5055;
  static constexpr int kHelpTopicId = 2293;
  static constexpr unsigned kSymbol = 41;
  static constexpr unsigned kDecimals = 43;
  static constexpr unsigned kMultiplier = 60;
  static constexpr unsigned kRate = 61;

  PP_DatiBase_Cassa_Multi(TLPropertySheet* sheet, ContBase& kind, DatiBaseConta& data);
  ~PP_DatiBase_Cassa_Multi() override;
  void LoadData() override;
  bool SaveData() override;

 protected:
  void SetupWindow() override;

 private:
  TLComboBox* m_symbol;
  TLEdit* m_decimals;
  TLEdit* m_multiplier;
  TLEdit* m_rate;
  RigaList m_rates;
};
