// The lookup may turn rows round.
void TurnRound(Riga& row) {
  multiplier.InsertChar(u'-', 0);
  row.SetField(kCurrencyReference, row.GetField(kCurrency));
}
