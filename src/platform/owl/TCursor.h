#pragma once
// A mouse cursor: one of the system's (IDC_ ids) or a cursor resource of the
// language module (the bitmap of that id, its hot spot in the middle).
//
// Errors: an unknown system id or a missing resource gives the arrow.

#include <memory>

namespace OWL {

class TCursorPrivate;

class TCursor {
 public:
  explicit TCursor(int systemId);
  // A resource of the module (null: the current language module).
  TCursor(const void* module, unsigned resourceId);
  TCursor(const TCursor& other);
  TCursor& operator=(const TCursor& other);
  ~TCursor();

  // The system id, or 0 for a resource cursor.
  int GetSystemId() const;
  // Whether a resource cursor found its bitmap.
  bool IsFromResource() const;
  TCursorPrivate* D() const { return d.get(); }

 private:
  std::unique_ptr<TCursorPrivate> d;
};

}  // namespace OWL

constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
