#pragma once
// DatiBaseConta: the base data every accounting file carries besides its
// tables: the kind flags, the accounting period, the currencies with their
// decimals and fixed rate, the exchange-difference and VAT accounts, the
// recalculation state, the transaction lock, the previous year's file, the
// journal period, the account-card options and the owner's address.
//
// The stored members live as keyed records of the file's settings table:
// first key part "CONTADATIBASE", second the section, third the key (see the
// key constants below). Save writes them in a fixed order, Load reads them
// back. Value forms: texts, dates and amounts as held (an empty text stores a
// record without a value); a bool as "1" or empty; an int as decimal text,
// empty for 0. An absent record reads as empty text, false or 0 (so a bool
// whose default is true reads false from an older file without the key).
//
// Not stored: the five kind flags (ConIva, ConMultiDivisa, CambioFissoDivisa2,
// TipoConta, ContaEntrateUscite), which the kind constructors set from the
// file kind, and the rounding of both amount formats, which stays the one
// the object was built with (the open file's own rounding): a loaded file
// never takes the program's current defaults.
//
// The lock password (BloccoRegistrazioni_Pw) is kept in the hashed form of
// the file password (document/PasswordHash.h, but compared case-sensitively
// as the lock always did). A clear text read from an older file still matches
// and becomes its hash at the next Save.
//
// A plain value: copyable as a whole. Nothing throws; a text that is not a
// number reads as 0.

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/SchedaConto_Parametri.h"

class DatiNuovaCartella;
class RigaList;

class DatiBaseConta {
 public:
  // Kinds of TipoConta.
  static constexpr int kDoubleEntry = 1;
  static constexpr int kCashBook = 2;

  // Every member its default; the four CREAZIONE flags from the parameters;
  // both amount formats take the parameters' decimals and rounding.
  explicit DatiBaseConta(const DatiNuovaCartella& params);
  DatiBaseConta();
  DatiBaseConta(const DatiBaseConta& other) = default;
  DatiBaseConta& operator=(const DatiBaseConta& other) = default;
  // Every member equal; the two parameter objects by their record form.
  bool operator==(const DatiBaseConta& other) const;

  // Writes every stored member into the record store (the settings table's
  // rows), in the order CREAZIONE, PERIODOCONTA, DIVISA, CONTAVALORI, VARIA,
  // SCHEDACONTOTUTTE, GIORNALE, ADDRESS. A clear-text lock password is
  // hashed first.
  void Save(RigaList& store);
  // Reads the same records back and assigns every stored member.
  void Load(const RigaList& store);

  // --- The transaction-lock password ---
  bool HasLockPassword() const { return BloccoRegistrazioni_Pw.HasText(); }
  // Stores the hashed form of the text (empty: no password).
  void SetLockPassword(const CStringWBase& plain);
  // The typed text against the stored password, hashed or (older files)
  // clear; case-sensitive. An empty stored password matches only "".
  bool MatchesLockPassword(const CStringWBase& typed) const;
  // A clear-text password becomes its hash; true when it changed.
  bool UpgradeLockPassword();

  // --- Not stored: set by the kind constructors ---
  bool ConIva = false;
  bool ConMultiDivisa = false;
  bool CambioFissoDivisa2 = false;
  int TipoConta = 0;
  bool ContaEntrateUscite = false;

  // --- CREAZIONE ---
  bool ConIndirizziInTabConti = false;
  bool ConCentriDiCosto = false;
  bool ConDivisa2 = false;
  bool ConTabBudget = false;

  // --- CONTAVALORI (recalculation state) ---
  bool DeveRicalcolareTotali = false;
  bool DeveRicalcolareTutto = false;
  bool RicalcoloManuale = false;

  // --- PERIODOCONTA ---
  CStringW DataInizio;
  CStringW DataFine;

  // --- VARIA ---
  CStringW ContoIva;
  CStringW RoundingIva;
  int CC1_RegIva_usaImporto = 0;
  int CC2_RegIva_usaImporto = 0;
  int CC3_RegIva_usaImporto = 0;

  // --- PERIODOCONTA: the transaction lock ---
  CStringW BloccoRegistrazioni_ActualDate;
  CStringW BloccoRegistrazioni_Pw;  // the stored form; see SetLockPassword
  bool DataRegistrazioneObbligatoria = true;
  bool segnoCCisSegnoImporto = false;

  // --- VARIA: the previous year's file ---
  CStringW NomeFileAnnoPrecedente;
  bool RiprendiDesMovAnnoPrec = false;

  // --- CONTAVALORI: differences found by the last recalculation ---
  CStringW DifferenzaSaldiIniziali;
  CStringW DifferenzaDareAvere;
  CStringW BudgetDifferenzaDareAvere;

  // --- DIVISA ---
  CStringW DivisaBase;
  CStringW Divisa2;
  DecimalFormat FormatoImportiDivisa2;  // decimals stored, rounding not
  CStringW ContoUtiliDiCambio;
  CStringW ContoPerditeDiCambio;
  DecimalFormat FormatoImportiDivisa;  // decimals stored, rounding not
  CStringW Divisa2_Molt;
  CStringW Divisa2_Cambio;
  bool CambioValidoDivisaBase = true;

  // --- VARIA ---
  bool usaSegnoMenoComeSeparatoreSegmenti = true;

  // --- CONTAVALORI ---
  CStringW DifferenzaMovimenti;

  // --- Object records ---
  DatiSelezionaPeriodo Giornale;           // the journal period (GIORNALE)
  SchedaConto_Parametri SchedaContoTutte;  // the account-card options (SCHEDACONTOTUTTE)

  // --- ADDRESS ---
  CStringW csAddressCompany;
  CStringW csAddressName;
  CStringW csAddressStreet1;
  CStringW csAddressStreet2;
  CStringW csAddressZip;
  CStringW csAddressCity;
  CStringW csAddressRegion;
  CStringW csAddressCountry;
  CStringW csAddressWeb;
  CStringW csAddressEmail;
  CStringW csAddressPhone;
  CStringW csAddressFax;
  CStringW csAddressFiscalNumber;
  CStringW csAddressVatNumber;
};

// Key parts of the base data records.
inline constexpr char16_t kBaseDataKey[] = u"CONTADATIBASE";
inline constexpr char16_t kBaseDataCreation[] = u"CREAZIONE";
inline constexpr char16_t kBaseDataPeriod[] = u"PERIODOCONTA";
inline constexpr char16_t kBaseDataCurrency[] = u"DIVISA";
inline constexpr char16_t kBaseDataValues[] = u"CONTAVALORI";
inline constexpr char16_t kBaseDataVarious[] = u"VARIA";
inline constexpr char16_t kBaseDataCards[] = u"SCHEDACONTOTUTTE";
inline constexpr char16_t kBaseDataJournal[] = u"GIORNALE";
inline constexpr char16_t kBaseDataAddress[] = u"ADDRESS";
