#pragma once
// The program's identity: names, product code, version numbers, build id,
// settings key, language-module prefix and the maker's web addresses, answered
// in one place so that every writer of a version, key or address agrees.
//
// Errors: nothing throws; unknown kinds give empty texts.

#include "foundation/CStringW.h"
#include "foundation/VersioneProgramma.h"

// The running program's version {6, 0, 8} and the oldest version that reads
// the documents this one writes {5, 0, 11}.
VersioneProgramma GetCurrentVersion();
VersioneProgramma GetMinimumVersion();
// "6.0.8"
CStringW GetCurrentVersionText();
CStringW GetProgramVersionText();

// The larger of a document's stored last-version text and the current
// version: a text whose leading number is 4901 or more (an old, purely numeric
// version) gives the current version's text; a text not below the current
// version is returned as it is; anything else gives the current version's text.
CStringW MaxWithCurrentVersion(const CStringWBase& storedText);
// The given text when the minimum version is not greater than it, else the
// minimum version's text.
CStringW MaxWithMinimumVersion(const CStringWBase& storedText);

// "Quillo60"; also the file-type class of the file association and the name
// of the command server.
CStringW GetProductCode();
CStringW GetFileTypeClassName();
CStringW GetCommandServiceName();
// String 3201, or the product code when that string is empty.
CStringW GetProgramName();
// String 3208, or the program name when that string is empty.
CStringW GetProgramTitle();
// String 3426 ("ac2").
CStringW GetDocumentFileExtension();
// "60008-110614": five digits of the version, a minus, the build date as yymmdd.
CStringW GetBuildId();

// Kinds of GetProgramString.
enum ProgramStringKind {
  kProgramLanguageFolder = 0,  // "langdll\"
  kProgramLanguagePrefix = 1,  // "qul6000"
  kProgramRedirectPage = 2,    // the maker's redirect page address
  kProgramWebHost = 3,         // the maker's web host
  kProgramPortalPath = 4,      // "/portal/"
  kProgramRegistryKey = 5,     // "Software\Quillosoft\Quillo\6.0\"
  kProgramUserFolderTail = 6,  // "\Quillosoft\Quillo\6.0\"
};
// The identity text of a kind; empty for any other kind.
CStringW GetProgramString(int kind);

// False: the document's system table stays hidden.
bool ShowSystemTable();

// The file version "major.minor.revision" of a program file. Program files
// here carry no version resource, except the running program itself, which
// answers the current version; any other file gives an empty text.
CStringW GetModuleFileVersion(const CStringWBase& path);

// Percent-encodes a text as UTF-8 for a query value.
CStringW PercentEncodeQueryValue(const CStringWBase& value);
