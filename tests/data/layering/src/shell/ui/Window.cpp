// Right: a ui file uses Qt and the engine.
#include <QtWidgets/QWidget>
#include "document/QulCartella.h"
#include "platform/owl/TWindow.h"
