#pragma once
// The application-wide objects: one each, created together at start-up by
// CreateAppGlobals (once the application object exists), reached through
// global accessors and destroyed together by DestroyAppGlobals.
//
// Creation order, each only when not there yet: the program settings with
// their defaults, UiResources, StyleFontCache, the document manager
// ListaCartelle, the list of open views OpenViewList, the window manager
// QulWinMgr, the last search settings, the message manager MsgMgr, the change
// guard StackNotifyChange, the status-bar progress StatusProgress, the caret
// AppCaret; finally the program settings take their registry key and read
// their values (a value missing there keeps its default).
// Destruction order: UiResources, StyleFontCache, the document manager (which
// closes the remaining documents), OpenViewList, QulWinMgr, the last search
// settings, the program settings, MsgMgr, the copy zone is forgotten,
// StackNotifyChange, StatusProgress, AppCaret.
//
// The engine's objects are made here and installed where their accessors look
// (GetProgramSettings, GetMsgMgr, GetStackNotifyChange, GetStatusProgress,
// GetAppCaret). The objects whose classes belong to the window toolkit, the
// document manager and the grid are made and deleted by the functions those
// layers install (the Set...Maker functions below), at their place in the order;
// a slot without a maker stays empty.
//
// The application object, the MDI client window, the information pane and the
// grid's copy zone are set from outside and only held here.
//
// Errors: nothing throws. CreateAppGlobals answers false, creating nothing,
// while there is no application object.
// Threads: the user-interface thread only.

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"

class DatiRicerca;
class ListaCartelle;
class OpenViewList;
class PrinterN;
class QulWinMgr;
class StyleFontCache;
class UiResources;
class ZonaCopia;
namespace OWL {
class TWindow;
}

// What the globals need of the application object; Pr2App implements it.
class IAppObject {
 public:
  virtual ~IAppObject() = default;
  // The application's printer, made on first request (with recreate the old
  // one is deleted first); the application keeps it. Null when none can be made.
  virtual PrinterN* GetPrinter(bool recreate) = 0;
  // The device and port names of the application's printer; false when there
  // is no printer.
  virtual bool GetPrinterNames(CStringW& deviceName, CStringW& portName) = 0;
};

// --- Creating and destroying ---
bool CreateAppGlobals();
void DestroyAppGlobals();

// --- Held objects, set from outside ---
// The application object (not owned); null until the application exists.
void SetAppObject(IAppObject* app);
IAppObject* GetAppObject();
// The MDI client window of the main window (not owned).
void SetMdiClientWindow(OWL::TWindow* window);
OWL::TWindow* GetMdiClientWindow();
// The information pane window (not owned).
void SetInfoWindow(OWL::TWindow* window);
OWL::TWindow* GetInfoWindow();

// --- The application's printer ---
// The application object's printer, made on first use; null without an
// application object.
PrinterN* GetAppPrinter();
// "device, port"; only the port when the device name is empty; empty when
// there is no printer.
CStringW GetPrinterDescription();
CStringW FormatPrinterDescription(const CStringW& deviceName, const CStringW& portName);

// --- The grid's current copy zone ---
// The zone's clear operation, installed by the grid (the class is the grid's):
// Installed<CopyZoneClearFunction>.
using CopyZoneClearFunction = void(ZonaCopia* zone);
// The current copy zone (not owned); null when there is none.
void SetCopyZone(ZonaCopia* zone);
ZonaCopia* GetCopyZone();
// Ends the current copy zone (its clear operation) and forgets it; false when
// there is none.
bool ClearCopyZone();

// --- The last search settings ---
// A copy of the last search settings, or default settings when none were stored.
void GetLastSearch(DatiRicerca& output);
DatiRicerca GetLastSearch();
// Stores a copy as the last search settings.
void SetLastSearch(const DatiRicerca& settings);

// --- Objects of later layers ---
// How a layer makes and deletes one of its application-wide objects; the
// layer installs it (Installed<AppGlobalMaker<T>>, not owned) before
// CreateAppGlobals. Both functions are needed; create may answer null (the
// slot stays empty).
template <class T>
struct AppGlobalMaker {
  T* (*create)() = nullptr;
  void (*destroy)(T* object) = nullptr;
};

// The objects; null before CreateAppGlobals, after DestroyAppGlobals and while
// no maker is installed.
UiResources* GetUiResources();
StyleFontCache* GetStyleFontCache();
ListaCartelle* GetListaCartelle();
OpenViewList* GetOpenViewList();
QulWinMgr* GetQulWinMgr();
