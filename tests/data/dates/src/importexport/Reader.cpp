// Reads an imported date with the parser and judges what is left.
bool ReadDate(CStringW& date) {
  date.ParseDate(CStringW());
  return IsValidDateText(date);
}
