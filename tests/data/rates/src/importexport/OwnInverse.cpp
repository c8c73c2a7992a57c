// Turns a rate row round by itself.
void Inverse(Riga& row) {
  CStringW multiplier = row.GetField(rate::kMultiplier);
  multiplier.ToggleSign();
  row.SetField(rate::kCurrency, row.GetField(acc::rate::kCurrencyReference));
  row.SetField(rate::kRate, row.GetField(rate::kRate));
}
