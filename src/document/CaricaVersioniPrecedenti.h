#pragma once
// The file group of documents written by versions 3.00 and 4.00, read into
// the loader's document. Both versions have the current header and record
// layer; their groups are older:
//
//   grp 1102 the file: rec 1 field 1 the first table id; grp 1103 the
//   properties; grp 1115 passed over; grp 1111 per table; rec 9999 the end.
//   grp 1103 properties, rec 1: 10 Intestazione1, 11 Intestazione2, 20
//   DecimaliImporto, 21 PW, 25 StileDefault (4.00), 40 to 44 the main
//   window's placement (3.00); records 10 to 19 are kept in the loader's
//   scratch field records (record k in slot k - 10).
//   grp 1111 table: grp 1110 unit record (rec 1: 1 id, 2 name, 3 XML name
//   (4.00), 10 rows saved and shown, 11 structure saved, 21 structure group,
//   22 and 23 source tables, 24 display order); rec 1 key column and
//   protected flag; grp 1102 row lists (3.00: the first the memorized texts,
//   the second the rows; 4.00: rec 1 field 2 the row-id counter, field 3 the
//   kind, 1 rows, 2 memorized texts); grp 1106 views.
//   grp 1103 row: rec 1 attributes, protection, new page, text style (3.00:
//   the old style code), row id, message level, attribute 3 (4.00); rec 2
//   values; rec 3 entered texts.
//   grp 1106 views: rec 1 current view id, display mode (4.00); grp 1104
//   view: rec 1 name, id (2 to 29 increased by 10), hidden (4.00); grp 1105
//   columns (rec 1 fields 1 to 16, in 3.00 an id above 127 increased by
//   384; grp 1110 data type); grp 1111 page setup.
//
// A 4.00 table with id 50 becomes the document's settings table.
//
// Errors: nothing throws. The reader answers false on any failed record
// read, a file that does not start with the file group or ends before its
// end record, a refused password, and a column id outside 0 to 8191; the
// document is then incomplete and is discarded by the caller.

#include <functional>

class CaricaSalvaCartella;

// Reads the file group of a version 300 or 400 file into the loader's
// document. For 3.00, checkPassword runs as soon as the properties record
// is read (the clear password is then in the document's properties); its
// false fails the read.
bool ReadOldFileGroup(CaricaSalvaCartella& loader, int version, const std::function<bool()>& checkPassword);
