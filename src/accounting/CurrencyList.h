#pragma once
// The currency list: the exchange-rate history file "exchange.ac2" in the
// program folder, whose rows offer currency codes to the file-properties
// pages, and the choice lists built from exchange-rate rows.
//
// Errors: nothing throws. A missing list file is silent; one that is not a
// regular file, is larger than any list (64 MB), cannot be opened or is no
// exchange-rate history is reported in a message box only when messages are
// asked for (9436 after the path).

class ListaContCampo;
class RigaList;

// Empties the rows, then copies every row of the list file's ExchangeRates
// table into them; true when loaded. The file is closed again unless it was
// open before.
bool LoadCurrencyList(RigaList& rows, bool showMessages);

// Appends to the choices the currencies of the rate rows not yet listed:
// each Currency as {1: code, 3: code, a blank and the row's description,
// 4: code}, then each CurrencyReference as {1, 3, 4: code}; then sorts the
// choices by field 4. A second call adds the currencies of another source.
void BuildCurrencyChoices(const RigaList& rows, ListaContCampo& choices);

// Replaces the choices by the dates of the rate rows that quote a currency:
// {1: date, 3: the date in the locale's short form with a four-digit year,
// 4: date}, the current (undated) rates as {1: empty, 3: "Most recent
// exchange rates", 4: "99999999"}; sorted by field 4 descending, so the
// current rates come first, then the newest date.
void BuildRateDateChoices(const RigaList& rows, ListaContCampo& choices);
