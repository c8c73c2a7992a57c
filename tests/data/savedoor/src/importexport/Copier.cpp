// Writes a document file around the save: refused.
bool Copy(QulCartella& document, TipoFileParsec& file) {
  CaricaSalvaCartella copy{&file, &document};
  return copy.Save();
}
