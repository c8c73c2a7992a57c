#pragma once
// Whether an edited field may keep its name in a view: the name must not be
// empty, and no other field of the view (another column id) may have the
// same name or the same XML name (exact comparison, case included).
//
// Threads: any; nothing is kept.

class Colonna;
class ColonnaList;

bool IsFieldNameAcceptable(const ColonnaList& columns, const Colonna& edited);
