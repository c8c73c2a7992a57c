#pragma once
// Paths, folders and file names.
//
// Paths are wide strings in the platform's form: folders are separated by
// kPathSeparator ("/" here). A path is absolute when it begins with the
// separator. Nothing throws; failures answer false or an empty text.

#include <string>

#include "foundation/CStringW.h"

class ContCampo;

inline constexpr char16_t kPathSeparator = u'/';

bool FileExists(const CStringWBase& path);
// True when the file exists and is not writable, or another holder keeps a
// lock on it (TipoFile::AcquireLock of another open document); false when it
// does not exist.
bool IsFileWriteLocked(const CStringWBase& path);
// The absolute, lexically normalised path; empty on failure, for an empty
// path or when the result exceeds kMaxFullPath units.
inline constexpr uint32_t kMaxFullPath = 520;
CStringW GetFullPath(const CStringWBase& path);
CStringW GetFileDirectory(const CStringWBase& path);
CStringW GetFileName(const CStringWBase& path, bool withoutExtension);
CStringW GetFileExtension(const CStringWBase& path);
bool ReplaceExtension(CStringWBase& path, const CStringWBase& extension);
CStringW MakeAbsolutePath(const CStringWBase& basePath, const CStringWBase& path);
CStringW MakeRelativePath(const CStringWBase& path, const CStringWBase& basePath);
CStringW ShortenPathForDisplay(const CStringWBase& path, int maxLength);
CStringW GetTempFolder();
CStringW MakeTempFile(const CStringWBase& folder, const CStringWBase& prefix);
// A new empty file beside the native path target (".<name>.<pid>.<n>.tmp"
// in its folder), created exclusively so that it is never another file,
// with the permissions an ordinary new file gets (0666 less the umask).
// Writers fill it and rename it over the target once complete. Its native
// path, or empty when none can be made.
std::string CreateTempFileBeside(const std::string& target);
bool CreateFolder(const CStringWBase& path);
bool CreateFolderPath(const CStringWBase& path);
// Pattern: "*" and "?" wildcards; "*.*" matches every name.
void ListSubfolders(const CStringWBase& folder, const CStringWBase& pattern, ContCampo& output);
void FindFiles(const CStringWBase& folder, const CStringWBase& pattern, ContCampo& output,
               bool recursive);
bool RemoveFile(const CStringWBase& path);
bool DeleteFileIfExists(const CStringWBase& path);
// Never replaces an existing file at the new path.
bool RenameFile(const CStringWBase& oldPath, const CStringWBase& newPath);
// The name RenameToBackup gives the backup: the path followed by ".bak", or,
// when that exceeds 256 units, the first 250 units followed by "~.bak".
CStringW GetBackupName(const CStringWBase& path);
bool RenameToBackup(const CStringWBase& path);
CStringW GetFileModifiedText(const CStringWBase& path);
