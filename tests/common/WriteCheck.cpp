// The test build's run-time check of the write door: every call of the
// system that opens a file for writing, creates, renames, links or removes a
// file or a folder is checked to come through the door
// (src/platform/sys/FileWriteDoor.h), whichever thread makes it and whichever
// library (Qt, the standard library, a font library) makes it for the program.
//
// The object is linked into every test program and the program itself in the
// test build (QUILLO_WRITE_CHECK, cmake/QuilloModules.cmake); its functions of
// the C library's names take the place of the library's for the whole
// process, check, and call the library's own (dlsym(RTLD_NEXT), or the
// address sanitizer's function of the name where it has one).
//
// Whose write it is: the stack of the call, walked from the call up. The
// program's own code (every source of src/ built into a module or a program)
// is compiled into a section of its own in the test build
// (cmake/QuilloProgramText.h), so the first frame in the program's file
// decides; every other code of the file is the tests' (their sources,
// GoogleTest, the test main):
//   - the write door's scope is held on the calling thread (the door's own
//     system calls): allowed;
//   - the first frame of the program file is test code (a test building its
//     fixture, removing its folder): allowed;
//   - the first frame is program code: the program wrote around the door;
//   - no frame of the program file at all (a library's thread of its own):
//     the library wrote on its own.
// The last two stop the process with the call, the path and the stack, unless
// the path is on the short list of outside writers below (each with its
// reason).
//
// The tests' own writes (a fixture's file, a folder removed at the end) are
// theirs to make; a test that wants the program to write calls the program.
//
// What the check does not see: writes of the kernel's own (a socket's file
// made by bind), and an inline function of a program header whose only copy
// the linker kept is the one compiled into a test source (it then counts as
// the test's), and the writes of code built without the section (the GCC
// build, where the check is off). The source check (scripts/check-write-door) is the second line.
//
// The functions use no allocation, no lock and no stream of the C library
// before their decision, so that a write from a signal handler or from a
// thread the sanitizers start is checked as safely as any other.

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unwind.h>

#include "platform/sys/FileWriteDoor.h"

#define QUILLO_CHECK_TEXT __attribute__((section("quillo_write_check_text"), noinline))

extern "C" {
// The sections' bounds, set by the linker.
extern const char __start_quillo_program_text[] __attribute__((weak));
extern const char __stop_quillo_program_text[] __attribute__((weak));
extern const char __start_quillo_write_check_text[] __attribute__((weak));
extern const char __stop_quillo_write_check_text[] __attribute__((weak));
// The address sanitizer's own functions of some names (it reads their
// arguments), called in their place when it is linked.
FILE* __interceptor_fopen(const char*, const char*) __attribute__((weak));
FILE* __interceptor_fopen64(const char*, const char*) __attribute__((weak));
FILE* __interceptor_freopen(const char*, const char*, FILE*) __attribute__((weak));
FILE* __interceptor_freopen64(const char*, const char*, FILE*) __attribute__((weak));
void __sanitizer_print_stack_trace() __attribute__((weak));
void __sanitizer_symbolize_pc(void*, const char*, char*, size_t) __attribute__((weak));
}

namespace {

// The program file's executable segments, read once at start.
struct Range {
  unsigned long begin = 0;
  unsigned long end = 0;
};
Range gProgramText[8];
int gProgramTextCount = 0;

int CollectProgramText(struct dl_phdr_info* info, size_t, void*) {
  // The first object is the program file itself.
  for (int i = 0; i < info->dlpi_phnum && gProgramTextCount < 8; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
    gProgramText[gProgramTextCount].begin = info->dlpi_addr + header.p_vaddr;
    gProgramText[gProgramTextCount].end = info->dlpi_addr + header.p_vaddr + header.p_memsz;
    ++gProgramTextCount;
  }
  return 1;
}

__attribute__((constructor(101))) void ReadProgramText() { dl_iterate_phdr(CollectProgramText, nullptr); }

bool InRange(unsigned long pc, const char* begin, const char* end) {
  return begin != nullptr && end != nullptr && pc >= reinterpret_cast<unsigned long>(begin) &&
         pc < reinterpret_cast<unsigned long>(end);
}

bool InProgramFile(unsigned long pc) {
  // A write before the constructors ran (another object's static set-up).
  if (gProgramTextCount == 0) ReadProgramText();
  for (int i = 0; i < gProgramTextCount; ++i) {
    if (pc >= gProgramText[i].begin && pc < gProgramText[i].end) return true;
  }
  return false;
}

// Set while a check runs on the thread: the unwinder's and the report's own
// calls are not checked again.
thread_local int tChecking = 0;

enum class Writer { kTest, kProgram, kLibrary };

struct Walk {
  Writer writer = Writer::kLibrary;
  bool decided = false;
  unsigned long pcs[12] = {};  // the first frames above the check, for the list
  int count = 0;
};

_Unwind_Reason_Code VisitFrame(struct _Unwind_Context* context, void* argument) {
  Walk& walk = *static_cast<Walk*>(argument);
  const unsigned long pc = _Unwind_GetIP(context);
  if (pc == 0) return _URC_END_OF_STACK;
  if (InRange(pc, __start_quillo_write_check_text, __stop_quillo_write_check_text)) return _URC_NO_REASON;
  if (walk.count < 12) walk.pcs[walk.count++] = pc;
  if (walk.decided) return walk.count < 12 ? _URC_NO_REASON : _URC_NORMAL_STOP;
  if (!InProgramFile(pc)) return _URC_NO_REASON;  // a library's frame: look further up
  walk.writer = InRange(pc - 1, __start_quillo_program_text, __stop_quillo_program_text) ? Writer::kProgram
                                                                                         : Writer::kTest;
  walk.decided = true;
  // A test's own write is allowed: no need to look further.
  return walk.writer == Writer::kTest ? _URC_NORMAL_STOP : _URC_NO_REASON;
}

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// The folder of the user's caches (XDG_CACHE_HOME, else HOME/.cache) holds
// the path's folder named sub.
bool InCacheFolder(const char* path, const char* sub) {
  char folder[512];
  const char* cache = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  int length = 0;
  if (cache != nullptr && cache[0] == '/') {
    length = snprintf(folder, sizeof folder, "%s/%s/", cache, sub);
  } else if (home != nullptr && home[0] == '/') {
    length = snprintf(folder, sizeof folder, "%s/.cache/%s/", home, sub);
  } else {
    return false;
  }
  return length > 0 && length < static_cast<int>(sizeof folder) && StartsWith(path, folder);
}

// The user's configuration folder (XDG_CONFIG_HOME, else HOME/.config).
int ConfigFolder(char* folder, size_t size) {
  const char* config = getenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  if (config != nullptr && config[0] == '/') return snprintf(folder, size, "%s", config);
  if (home != nullptr && home[0] == '/') return snprintf(folder, size, "%s/.config", home);
  return -1;
}

// Qt's own settings file: Qt's file dialog keeps its last folder and view in
// QtProject.conf of the configuration folder, written by QSettings when the
// dialog is destroyed (its lock, its temporary file, its folders made with
// mkpath); the program never names the file and cannot open it for Qt.
bool QtProjectSettings(const char* call, const char* path) {
  char folder[512];
  const int length = ConfigFolder(folder, sizeof folder);
  if (length <= 0 || length >= static_cast<int>(sizeof folder)) return false;
  if (strncmp(path, folder, static_cast<size_t>(length)) == 0) {
    const char* rest = path + length;
    if (StartsWith(rest, "/QtProject.conf")) return true;
    // The folder itself: QSaveFile's anonymous temporary file in it
    // (O_TMPFILE) and mkpath's making of it.
    if (rest[0] == '\0') return true;
  }
  // mkpath makes the configuration folder's parents too.
  return strcmp(call, "mkdir") == 0 && strncmp(folder, path, strlen(path)) == 0 && folder[strlen(path)] == '/';
}

// The outside writers that the program cannot route through its door, each
// with its reason.
bool KnownOutsideWriter(const char* call, const char* path) {
  if (path == nullptr) return false;
  // /dev/null takes writes and keeps nothing: D-Bus opens it for reading and
  // writing to make sure the standard descriptors exist (on a real display,
  // Qt's D-Bus thread at start-up).
  if (strcmp(call, "open") == 0 && strcmp(path, "/dev/null") == 0) return true;
  // Qt's runtime folder: without a usable XDG_RUNTIME_DIR, Qt's start
  // (QStandardPaths::writableLocation(RuntimeLocation), asked by the
  // platform plug-in inside QApplication's constructor) makes
  // <temporary folder>/runtime-<user> for itself; the program never names it.
  // With XDG_RUNTIME_DIR set, Qt makes that folder itself when it is missing
  // (mkdir, also when it is there).
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (strcmp(call, "mkdir") == 0 && runtime != nullptr && strcmp(path, runtime) == 0) return true;
  // Without it, or when it is not the user's alone (Qt then falls back):
  if (strcmp(call, "mkdir") == 0) {
    const char* temp = getenv("TMPDIR");
    char folder[512];
    const int length = snprintf(folder, sizeof folder, "%s/runtime-", temp != nullptr && temp[0] == '/' ? temp : "/tmp");
    if (length > 0 && length < static_cast<int>(sizeof folder) && StartsWith(path, folder) &&
        strchr(path + length, '/') == nullptr) {
      return true;
    }
  }
  // Fontconfig keeps its cache of the fonts it found (written inside
  // FcFontList and its kin, which the program's font lookups and Qt call);
  // the program never names these files and cannot open them for it.
  if (InCacheFolder(path, "fontconfig")) return true;
  // Run as root (a bare system's CI), fontconfig refreshes the system-wide
  // cache of a font folder whose cache is missing or older than the folder.
  if (StartsWith(path, "/var/cache/fontconfig/")) return true;
  if (QtProjectSettings(call, path)) return true;
  return false;
}

void Say(const char* text) {
  if (text == nullptr) text = "(null)";
  size_t left = strlen(text);
  while (left > 0) {
    const ssize_t count = write(2, text, left);
    if (count <= 0) return;
    text += count;
    left -= static_cast<size_t>(count);
  }
}

QUILLO_CHECK_TEXT void Check(const char* call, const char* path, const char* second = nullptr) {
  if (sys::InsideWriteDoor() || tChecking > 0) return;
  ++tChecking;
  Walk walk;
  _Unwind_Backtrace(VisitFrame, &walk);
  if (walk.decided && walk.writer == Writer::kTest) {
    --tChecking;
    return;
  }
  if (KnownOutsideWriter(call, path) && (second == nullptr || KnownOutsideWriter(call, second))) {
    --tChecking;
    return;
  }
  Say("\nWRITE OUTSIDE THE WRITE DOOR: ");
  Say(call);
  Say(" \"");
  Say(path);
  if (second != nullptr) {
    Say("\" -> \"");
    Say(second);
  }
  Say(walk.decided ? "\" by program code" : "\" by a library on its own");
  Say(" (every write goes through src/platform/sys/FileWriteDoor.h; tests/common/WriteCheck.cpp)\n");
  // QUILLO_WRITE_CHECK_LIST=<file>: a developer's survey of a whole test
  // run (never set in CI): each write outside the door is added to the file
  // as one line (who, call, path, second path, the first frames by function
  // and source line) and the program goes on.
  if (const char* list = getenv("QUILLO_WRITE_CHECK_LIST")) {
    char line[4096];
    int length = snprintf(line, sizeof line, "%s\t%s\t%s\t%s", walk.decided ? "program" : "library", call,
                          path != nullptr ? path : "", second != nullptr ? second : "");
    for (int i = 0; i < walk.count && length < static_cast<int>(sizeof line) - 600; ++i) {
      char frame[512] = "";
      if (__sanitizer_symbolize_pc != nullptr) {
        __sanitizer_symbolize_pc(reinterpret_cast<void*>(walk.pcs[i]), "%f %S", frame, sizeof frame);
      }
      length += snprintf(line + length, sizeof line - length, "\t%s", frame);
    }
    length += snprintf(line + length, sizeof line - length, "\n");
    const int out = open(list, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);  // checked: tChecking is held
    if (out >= 0) {
      if (write(out, line, static_cast<size_t>(length)) < 0) Say("write check: the list was not written\n");
      close(out);
    }
    --tChecking;
    return;
  }
  if (__sanitizer_print_stack_trace != nullptr) __sanitizer_print_stack_trace();
  abort();
}

bool WritesFlags(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

bool WritesMode(const char* mode) {
  return mode != nullptr && (strchr(mode, 'w') != nullptr || strchr(mode, 'a') != nullptr ||
                             strchr(mode, '+') != nullptr);
}

// The C library's function of the name.
template <typename Function>
Function Real(Function& cached, const char* name) {
  if (cached == nullptr) cached = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
  return cached;
}

// The mode argument of open and its kin, present when the flags create.
mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int))
                                                                    : 0;
}

}  // namespace

extern "C" {

#define QUILLO_REAL(name) \
  static decltype(&::name) real_##name = nullptr; \
  Real(real_##name, #name)

QUILLO_CHECK_TEXT int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (WritesFlags(flags)) Check("open", path);
  QUILLO_REAL(open);
  return real_open(path, flags, mode);
}

QUILLO_CHECK_TEXT int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (WritesFlags(flags)) Check("open64", path);
  QUILLO_REAL(open64);
  return real_open64(path, flags, mode);
}

QUILLO_CHECK_TEXT int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (WritesFlags(flags)) Check("openat", path);
  QUILLO_REAL(openat);
  return real_openat(folder, path, flags, mode);
}

QUILLO_CHECK_TEXT int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (WritesFlags(flags)) Check("openat64", path);
  QUILLO_REAL(openat64);
  return real_openat64(folder, path, flags, mode);
}

QUILLO_CHECK_TEXT int creat(const char* path, mode_t mode) {
  Check("creat", path);
  QUILLO_REAL(creat);
  return real_creat(path, mode);
}

QUILLO_CHECK_TEXT int creat64(const char* path, mode_t mode) {
  Check("creat64", path);
  QUILLO_REAL(creat64);
  return real_creat64(path, mode);
}

QUILLO_CHECK_TEXT FILE* fopen(const char* path, const char* mode) {
  if (WritesMode(mode)) Check("fopen", path);
  if (__interceptor_fopen != nullptr) return __interceptor_fopen(path, mode);
  QUILLO_REAL(fopen);
  return real_fopen(path, mode);
}

QUILLO_CHECK_TEXT FILE* fopen64(const char* path, const char* mode) {
  if (WritesMode(mode)) Check("fopen64", path);
  if (__interceptor_fopen64 != nullptr) return __interceptor_fopen64(path, mode);
  QUILLO_REAL(fopen64);
  return real_fopen64(path, mode);
}

QUILLO_CHECK_TEXT FILE* freopen(const char* path, const char* mode, FILE* stream) {
  if (path != nullptr && WritesMode(mode)) Check("freopen", path);
  if (__interceptor_freopen != nullptr) return __interceptor_freopen(path, mode, stream);
  QUILLO_REAL(freopen);
  return real_freopen(path, mode, stream);
}

QUILLO_CHECK_TEXT FILE* freopen64(const char* path, const char* mode, FILE* stream) {
  if (path != nullptr && WritesMode(mode)) Check("freopen64", path);
  if (__interceptor_freopen64 != nullptr) return __interceptor_freopen64(path, mode, stream);
  QUILLO_REAL(freopen64);
  return real_freopen64(path, mode, stream);
}

QUILLO_CHECK_TEXT int rename(const char* from, const char* to) {
  Check("rename", from, to);
  QUILLO_REAL(rename);
  return real_rename(from, to);
}

QUILLO_CHECK_TEXT int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  Check("renameat", from, to);
  QUILLO_REAL(renameat);
  return real_renameat(fromFolder, from, toFolder, to);
}

QUILLO_CHECK_TEXT int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
  Check("renameat2", from, to);
  QUILLO_REAL(renameat2);
  return real_renameat2(fromFolder, from, toFolder, to, flags);
}

QUILLO_CHECK_TEXT int link(const char* existing, const char* name) {
  Check("link", name);
  QUILLO_REAL(link);
  return real_link(existing, name);
}

QUILLO_CHECK_TEXT int linkat(int fromFolder, const char* existing, int toFolder, const char* name, int flags) {
  Check("linkat", name);
  QUILLO_REAL(linkat);
  return real_linkat(fromFolder, existing, toFolder, name, flags);
}

QUILLO_CHECK_TEXT int symlink(const char* target, const char* name) {
  Check("symlink", name);
  QUILLO_REAL(symlink);
  return real_symlink(target, name);
}

QUILLO_CHECK_TEXT int symlinkat(const char* target, int folder, const char* name) {
  Check("symlinkat", name);
  QUILLO_REAL(symlinkat);
  return real_symlinkat(target, folder, name);
}

QUILLO_CHECK_TEXT int unlink(const char* path) {
  Check("unlink", path);
  QUILLO_REAL(unlink);
  return real_unlink(path);
}

QUILLO_CHECK_TEXT int unlinkat(int folder, const char* path, int flags) {
  Check("unlinkat", path);
  QUILLO_REAL(unlinkat);
  return real_unlinkat(folder, path, flags);
}

QUILLO_CHECK_TEXT int remove(const char* path) {
  Check("remove", path);
  QUILLO_REAL(remove);
  return real_remove(path);
}

QUILLO_CHECK_TEXT int rmdir(const char* path) {
  Check("rmdir", path);
  QUILLO_REAL(rmdir);
  return real_rmdir(path);
}

QUILLO_CHECK_TEXT int mkdir(const char* path, mode_t mode) {
  Check("mkdir", path);
  QUILLO_REAL(mkdir);
  return real_mkdir(path, mode);
}

QUILLO_CHECK_TEXT int mkdirat(int folder, const char* path, mode_t mode) {
  Check("mkdirat", path);
  QUILLO_REAL(mkdirat);
  return real_mkdirat(folder, path, mode);
}

QUILLO_CHECK_TEXT int truncate(const char* path, off_t length) {
  Check("truncate", path);
  QUILLO_REAL(truncate);
  return real_truncate(path, length);
}

QUILLO_CHECK_TEXT int mkstemp(char* pattern) {
  Check("mkstemp", pattern);
  QUILLO_REAL(mkstemp);
  return real_mkstemp(pattern);
}

QUILLO_CHECK_TEXT int mkostemp(char* pattern, int flags) {
  Check("mkostemp", pattern);
  QUILLO_REAL(mkostemp);
  return real_mkostemp(pattern, flags);
}

QUILLO_CHECK_TEXT int mkstemps(char* pattern, int suffixLength) {
  Check("mkstemps", pattern);
  QUILLO_REAL(mkstemps);
  return real_mkstemps(pattern, suffixLength);
}

QUILLO_CHECK_TEXT int mkostemps(char* pattern, int suffixLength, int flags) {
  Check("mkostemps", pattern);
  QUILLO_REAL(mkostemps);
  return real_mkostemps(pattern, suffixLength, flags);
}

QUILLO_CHECK_TEXT char* mkdtemp(char* pattern) {
  Check("mkdtemp", pattern);
  QUILLO_REAL(mkdtemp);
  return real_mkdtemp(pattern);
}

QUILLO_CHECK_TEXT FILE* tmpfile() {
  Check("tmpfile", "(a temporary file)");
  QUILLO_REAL(tmpfile);
  return real_tmpfile();
}

}  // extern "C"
