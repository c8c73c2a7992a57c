#pragma once
// Paths, folders and file names.
//
// Paths are wide strings in the platform's form: folders are separated by
// kPathSeparator ("/" here). A path is absolute when it begins with the
// separator. Nothing throws; failures answer false or an empty text.

#include <string>

#include "foundation/CStringW.h"

struct stat;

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
// Whether a write may follow the link (lstat's information of it): the rule
// of the system's fs.protected_symlinks, applied whatever that setting is. In
// a folder that is sticky and that everybody may write (/tmp), only a link
// that belongs to the user or to the folder's owner; anywhere else, every
// link.
bool MayFollowLink(const std::string& link, const struct stat& linkInfo);
// The file a write to the native path replaces: a symbolic link (or a chain
// of them) followed to the file it names, which may not exist yet; the path
// itself when it is no link. Empty with errno ELOOP for links that name each
// other or go on too long, EACCES for a link that may not be followed
// (MayFollowLink).
std::string ResolveReplacedFile(const std::string& path);
// Gives the descriptor's file the owner (where the process may) and the
// permissions of the file at the native path, when there is one.
void TakeOwnerAndMode(int descriptor, const std::string& replaced);
// A new empty file beside the file the native path target names (links
// followed: ".<name>.<pid>.<n>.tmp" in that file's folder), created
// exclusively so that it is never another file, with the owner (where
// possible) and the permissions of the file it is to replace, or those an
// ordinary new file gets (0666 less the umask). Writers fill it and put it in
// place with ReplaceWithTempFile once complete. Its native path, or empty
// when none can be made. With keptOpen given, the file stays open there (read
// and written; the caller closes it).
// Before it makes the file it removes the temporary files of the same
// target that writers left when they were killed (RemoveDeadTempFilesBeside).
std::string CreateTempFileBeside(const std::string& target, int* keptOpen = nullptr);
// Removes the temporary files of CreateTempFileBeside for the file the
// target names whose process no longer runs: regular files of this user
// only, never those of a running process or of this one. Answers how many.
int RemoveDeadTempFilesBeside(const std::string& target);
// Renames the temporary file over the file the target names (links
// followed, so a link at the target stays and names the new file); false
// when it cannot or the target is a link that may not be followed (the
// temporary file is then left to the caller).
bool ReplaceWithTempFile(const std::string& temp, const std::string& target);
bool CreateFolder(const CStringWBase& path);
bool CreateFolderPath(const CStringWBase& path);
// Pattern: "*" and "?" wildcards; "*.*" matches every name.
void ListSubfolders(const CStringWBase& folder, const CStringWBase& pattern, ContCampo& output);
// Recursive: the sub-folders too, links to folders followed, but a folder
// (by device and inode) searched once only, so links back to a folder above
// neither repeat files nor loop.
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
