// Negates an amount: no rate row here.
void Total(Decimal& amount) {
  amount.Negate();
  row.SetField(kCurrency, row.GetField(kCurrency));
}
