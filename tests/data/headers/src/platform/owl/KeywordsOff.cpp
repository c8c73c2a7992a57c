// A later source of the batch that turns Qt's keywords off before <QObject>:
// on its own, "emit" is a name like any other. A precompiled <QObject> shared
// with the next source would have them on (the macro is defined before the
// include), so the sources check must not read <QObject> precompiled here.
#define QT_NO_KEYWORDS
#include <QObject>

int emit = 5;
