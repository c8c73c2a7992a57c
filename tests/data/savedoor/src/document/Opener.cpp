// Reads a document file: not concerned.
bool Open(QulCartella& document, TipoFileParsec& file) {
  CaricaSalvaCartella loader(&file, &document);
  return loader.Load();
}
