// Writes a document file around the save: refused.
bool Export(QulCartella& document, TipoFileParsec& file) {
  auto writer = std::make_unique<CaricaSalvaCartella>(&file, &document);
  return writer->Save();
}
