// Reads a book around the open: no lock, no version.
bool PeekAtBook(TipoFileParsec& file, QulCartella* document) {
  auto peek = std::make_unique<CaricaSalvaCartella>(&file, document);
  return peek->Load();
}
