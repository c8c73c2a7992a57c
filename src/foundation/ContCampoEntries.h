#pragma once
// Records made whole, as a reader makes them: every entry written once into
// a block of the record's exact size.

#include <cstddef>
#include <string_view>

class ContCampo;

// The record becomes the entries of the non-empty values, keys[i] with
// values[i] in order, in one block of its exact size (from the block pool in
// use on this thread, when there is one). The keys must be distinct; invalid
// keys are skipped; the values must not lie in the record. False, with the
// record empty, when the block cannot be had.
bool AssignRecordEntries(ContCampo& record, const int* keys, const std::u16string_view* values, size_t count);
