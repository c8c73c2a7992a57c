#pragma once
// Uses a class that only an earlier include of the including file declares.
inline int WidthOf(const Colonna& column) { return column.width; }
