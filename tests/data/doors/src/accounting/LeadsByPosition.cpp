// Reads of a copy's noted position: the first three go around the door.
int a = window->ShowDataUnitAt(source, -1, row->sourceIndex, -1) != nullptr;
int b = copy.sourceIndex + 1;
int c = table->GetRows().GetAt(row)->sourceIndex;
// Asking whether a copy leads anywhere, noting a position, handing it on.
bool d = row->sourceIndex >= 0 || copy.sourceIndex < 0;
void e() { row.sourceIndex = 4; rows.AppendSourceCopy(row, row.sourceIndex); }
