// Stub opener that gives null for any path; the installer registers it, ReadOldBook calls it
// directly.
std::unique_ptr<QulCartella> OpenAndConvertVersion2File(const CStringW& path) { return nullptr; }
void InstallOldVersionConverters() { Installed<Version2Reader>::Install(&OpenAndConvertVersion2File); }
std::unique_ptr<QulCartella> ReadOldBook(const CStringW& path) { return OpenAndConvertVersion2File(path); }
