#pragma once
// WrittenFileCheck: the check that a document file just written would open
// again, made before the file replaces anything (QulCartella::SaveAs and the
// automatic backup copy hand it to SafeFileWriter as the read-back).
//
// The file is read as an open reads it (header, records and their forms, the
// tables its kind binds), but streamed: the rows of every table other than
// the settings table are read, checked and let go, so that the check never
// holds the book a second time. What the saver wrote (FileFigures) is
// compared with what was read: list by list (table, kind, row id counter,
// row count and the digest of the rows' saved values), the content digest
// record's value, and every byte of the file (a hash of the file's bytes,
// read beside the load on a thread of its own, against the hash of the
// bytes the saver wrote). The saver computed the content digest from those
// same bytes, so a file that holds them passes an open's digest check; the
// check does not compute the digest again, which would take as long as the
// write. Every table the document saves, or keeps by its structure, must
// be in the file.
//
// Errors: false for any file that would not open, or whose rows differ from
// the ones written; the check says nothing to the user (the messages its
// load leaves are taken out again).

#include "foundation/CStringW.h"

class QulCartella;
class ByteStreamHash;
struct FileFigures;

// written: what the saver gathered while writing the file
// (CaricaSalvaCartella::GatherFigures on the save).
bool WrittenFileReadsBack(const CStringW& path, const QulCartella& source, const FileFigures& written);

// The hash of every byte of the file at path; false when it cannot be read
// whole.
bool HashFileBytes(const CStringW& path, ByteStreamHash& hash);
