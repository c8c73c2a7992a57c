#pragma once
// Templates for new files: the "*.cfg" configuration files of the examples
// folder and the lists built from them.
//
// A configuration file is a text file (encoding by its byte-order mark) of
// comma-separated lines; every value is trimmed of blanks; lines whose first
// value is empty or begins with ";" are skipped. Two kinds of line are used:
//   COUNTRY, code, name
//   group, kind, (not read), description, file, countries
// where file is relative to the configuration file's folder (made absolute on
// reading) and countries is a list of codes separated by ";" (at most ten are
// looked at). Every kept line is one ContCampo (fields numbered from 1).
//
// Nothing throws; unreadable files are passed over.

#include "foundation/CStringW.h"

class ListaContCampo;

// Appends the kept lines of every "*.cfg" in the folder and its subfolders;
// answers true.
bool LoadTemplateConfig(ListaContCampo& rows, const CStringWBase& folder);
// Empties the list; one item {1: code (upper case), 3: name} per distinct
// "COUNTRY" code (the first line of a code wins), sorted by name.
void FillCountryList(const ListaContCampo& rows, ListaContCampo& countries);
// Empties the list; with group and kind above 0, one item {1: file path,
// 3: description} per template line of group.kind that shares a country code
// with the codes given (";"-separated, at most ten), then the blank-file item
// {3: string 3359} without a path.
void ListTemplates(int group, int kind, const CStringWBase& countryCodes,
                   const ListaContCampo& rows, ListaContCampo& templates);
