#pragma once
// A private header of the window layer: compiles with Qt's include folders.
#include <QString>

inline QString Title() { return QStringLiteral("Quillo"); }
