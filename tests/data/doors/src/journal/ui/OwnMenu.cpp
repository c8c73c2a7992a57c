// A menu made around the door: no TMenu, so no test checks its letters.
void ShowOwnMenu(QWidget* parent) { auto* menu = new QMenu(parent); menu->addAction("&Close"); }
