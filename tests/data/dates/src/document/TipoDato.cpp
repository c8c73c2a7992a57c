// Allowed: the grid's typed cell answers the parser's own result.
bool Normalize(CStringW& text) { return text.ParseDate(CStringW()); }
