/*
 * Holds the application-wide objects in one record, g, and builds and tears them down in a fixed
 * order. SetAppObject and the makers of the later layers must come before CreateAppGlobals, which
 * fills only what is still empty. The engine's objects are installed in their own accessors as
 * they are made, while the slots are read through the getters at the end. DestroyAppGlobals
 * deletes what is owned and forgets the copy zone, but leaves the application object and the two
 * window pointers as they were set.
 */
#include "shell/AppGlobals.h"

#include "foundation/ProgramIdentity.h"
#include "platform/sys/Installed.h"
#include "shell/StackNotifyChange.h"
#include "shell/AppCaret.h"
#include "shell/DatiRicerca.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"

namespace {

// An object of a later layer: made and deleted by the maker that layer installed.
template <class T>
struct Slot {
  T* object = nullptr;
  void (*destroyUsed)(T*) = nullptr;  // the delete function of the maker that made it

  // Needs both functions of the maker, so that nothing is made that could not be deleted. When
  // create answers null, destroyUsed stays null too: the two members are set and cleared together,
  // which lets Destroy call destroyUsed after testing object alone.
  void Create() {
    const AppGlobalMaker<T>* maker = Installed<AppGlobalMaker<T>>::GetInstalled();
    if (object != nullptr || maker == nullptr || maker->create == nullptr || maker->destroy == nullptr) return;
    object = maker->create();
    destroyUsed = object ? maker->destroy : nullptr;
  }
  // Calls the remembered function, not the current maker's, because another maker may have been
  // installed since. object is cleared only after that call, so the getter still answers the
  // object while it is being deleted.
  void Destroy() {
    if (object == nullptr) return;
    destroyUsed(object);
    object = nullptr;
    destroyUsed = nullptr;
  }
};

struct AppGlobals {
  // Held, set from outside.
  IAppObject* app = nullptr;
  OWL::TWindow* mdiClient = nullptr;
  OWL::TWindow* infoWindow = nullptr;
  ZonaCopia* copyZone = nullptr;

  // Owned, in creation order.
  ImpostazioniProgramma* settings = nullptr;
  Slot<UiResources> uiResources;
  Slot<StyleFontCache> styleFontCache;
  Slot<ListaCartelle> listaCartelle;
  Slot<OpenViewList> openViewList;
  Slot<QulWinMgr> winMgr;
  DatiRicerca* lastSearch = nullptr;
  MsgMgr* msgMgr = nullptr;
  StackNotifyChange* changeGuard = nullptr;
  StatusProgress* statusProgress = nullptr;
  AppCaret* caret = nullptr;
};

AppGlobals g;

// Deletes an engine object and takes it out of its accessor when it is still
// the one installed there.
template <class T, class Get, class Install>
void DestroyInstalled(T*& object, Get get, Install install) {
  if (object == nullptr) return;
  // If someone has installed another instance meanwhile, that one stays in place. Uninstalling
  // comes before the delete so that the accessor is not left with a dangling pointer.
  if (get() == object) install(nullptr);
  delete object;
  object = nullptr;
}

}  // namespace

bool CreateAppGlobals() {
  if (g.app == nullptr) return false;

  // The settings are installed before the slots are filled, so a maker's create function can
  // already reach them; at that point of the first call they hold defaults, as Load runs last.
  if (g.settings == nullptr) {
    g.settings = new ImpostazioniProgramma();
    InstallProgramSettings(g.settings);
  }
  g.uiResources.Create();
  g.styleFontCache.Create();
  g.listaCartelle.Create();
  g.openViewList.Create();
  g.winMgr.Create();
  if (g.lastSearch == nullptr) g.lastSearch = new DatiRicerca();
  if (g.msgMgr == nullptr) {
    g.msgMgr = new MsgMgr();
    SetMsgMgr(g.msgMgr);
  }
  if (g.changeGuard == nullptr) {
    g.changeGuard = new StackNotifyChange();
    SetStackNotifyChange(g.changeGuard);
  }
  if (g.statusProgress == nullptr) {
    g.statusProgress = new StatusProgress();
    SetStatusProgress(g.statusProgress);
  }
  if (g.caret == nullptr) {
    g.caret = new AppCaret();
    SetAppCaret(g.caret);
  }

  // The key is set first because Load reads from it. Neither call has a guard: a repeated
  // CreateAppGlobals makes no second object but loads the settings again.
  g.settings->SetRootKey(GetProgramString(kProgramRegistryKey));
  g.settings->Load();
  return true;
}

void DestroyAppGlobals() {
  // The slots go while the settings, the message manager and the change guard still exist, so
  // their destroy functions can still use them.
  g.uiResources.Destroy();
  g.styleFontCache.Destroy();
  g.listaCartelle.Destroy();
  g.openViewList.Destroy();
  g.winMgr.Destroy();
  delete g.lastSearch;
  g.lastSearch = nullptr;
  DestroyInstalled(g.settings, GetProgramSettings, InstallProgramSettings);
  DestroyInstalled(g.msgMgr, GetMsgMgr, SetMsgMgr);
  // Only forgotten: the zone's clear operation is not run here, unlike in ClearCopyZone.
  g.copyZone = nullptr;
  DestroyInstalled(g.changeGuard, GetStackNotifyChange, SetStackNotifyChange);
  DestroyInstalled(g.statusProgress, GetStatusProgress, SetStatusProgress);
  DestroyInstalled(g.caret, GetAppCaret, SetAppCaret);
}

// --- Held objects ---

void SetAppObject(IAppObject* app) { g.app = app; }
IAppObject* GetAppObject() { return g.app; }
void SetMdiClientWindow(OWL::TWindow* window) { g.mdiClient = window; }
OWL::TWindow* GetMdiClientWindow() { return g.mdiClient; }
void SetInfoWindow(OWL::TWindow* window) { g.infoWindow = window; }
OWL::TWindow* GetInfoWindow() { return g.infoWindow; }

// --- Printer ---

PrinterN* GetAppPrinter() { return g.app ? g.app->GetPrinter(false) : nullptr; }

CStringW FormatPrinterDescription(const CStringW& deviceName, const CStringW& portName) {
  // With both names empty this answers the empty port name. "Laser" and "LPT1" give "Laser, LPT1".
  if (deviceName.IsEmpty()) return portName;
  // A printer of the desktop's print system often has no port to name.
  if (portName.IsEmpty()) return deviceName;
  return deviceName + CStringW(u", ") + portName;
}

CStringW GetPrinterDescription() {
  CStringW deviceName;
  CStringW portName;
  if (g.app == nullptr || !g.app->GetPrinterNames(deviceName, portName)) return CStringW();
  return FormatPrinterDescription(deviceName, portName);
}

// --- Copy zone ---

void SetCopyZone(ZonaCopia* zone) { g.copyZone = zone; }
ZonaCopia* GetCopyZone() { return g.copyZone; }

bool ClearCopyZone() {
  if (g.copyZone == nullptr) return false;
  ZonaCopia* zone = g.copyZone;
  // The zone stays current while its clear operation runs and is forgotten afterwards. Without an
  // installed operation it is just forgotten, and the answer is still true.
  if (CopyZoneClearFunction* clear = Installed<CopyZoneClearFunction>::GetInstalled()) clear(zone);
  g.copyZone = nullptr;
  return true;
}

// --- Last search ---

void GetLastSearch(DatiRicerca& output) { output = g.lastSearch ? *g.lastSearch : DatiRicerca(); }

DatiRicerca GetLastSearch() { return g.lastSearch ? *g.lastSearch : DatiRicerca(); }

void SetLastSearch(const DatiRicerca& settings) {
  if (g.lastSearch) {
    *g.lastSearch = settings;
  } else {
    // Reached when settings are stored before CreateAppGlobals, which then keeps this record
    // because it creates one only for a null pointer.
    g.lastSearch = new DatiRicerca(settings);
  }
}

// --- Objects of later layers ---

UiResources* GetUiResources() { return g.uiResources.object; }
StyleFontCache* GetStyleFontCache() { return g.styleFontCache.object; }
ListaCartelle* GetListaCartelle() { return g.listaCartelle.object; }
OpenViewList* GetOpenViewList() { return g.openViewList.object; }
QulWinMgr* GetQulWinMgr() { return g.winMgr.object; }
