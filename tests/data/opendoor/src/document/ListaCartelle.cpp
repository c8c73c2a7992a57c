// The open itself: may read every format.
QulCartella* ListaCartelle::OpenFileSteps(TipoFileParsec& file, QulCartella* document) {
  Version2Reader* reader = Installed<Version2Reader>::GetInstalled();
  CaricaSalvaCartella loader(&file, document);
  return loader.Load() ? document : nullptr;
}
