#pragma once
// Helpers shared by the file functions; not part of the public interface.

#include <string>

#include "foundation/CStringW.h"

namespace filesys {

// The path as the operating system takes it (UTF-8).
std::string NativePath(const CStringWBase& path);
// True when another open file description holds a lock on the file that an
// exclusive lock would conflict with.
bool IsLockedByOther(const std::string& nativePath);

}  // namespace filesys
