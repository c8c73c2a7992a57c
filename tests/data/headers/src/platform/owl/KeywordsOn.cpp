// A later source of the batch that reads <QObject> as the one before it does,
// with Qt's keywords on.
#include <QObject>

int Sixth() { return 6; }
