// The parsers themselves live here.
bool CStringWBase::ParseIsoDate() { return ParseDateEx(CStringW(u"yyyy-mm-dd"), 0, 0, 0); }
