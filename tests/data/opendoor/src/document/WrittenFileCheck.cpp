// The read-back of a written temporary file.
bool WrittenFileReadsBack(TipoFileParsec& file, QulCartella* copy) {
  CaricaSalvaCartella loader(&file, copy);
  return loader.Load();
}
