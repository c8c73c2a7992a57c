// The one place that writes a document file.
bool Save(QulCartella& document, TipoFileParsec& file) {
  CaricaSalvaCartella saver(&file, &document);
  return saver.Save();
}
