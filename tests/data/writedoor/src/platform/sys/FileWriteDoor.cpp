// The door of the fixture: its own write calls are allowed.
#include <fcntl.h>
#include <stdio.h>

int OpenForWriting(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666); }
bool PutInPlace(const char* from, const char* to) { return ::rename(from, to) == 0; }
