// Qt writers around the door.
#include <QFile>
#include <QSaveFile>

bool Save(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QFile input(name);
  return input.open(QIODevice::ReadOnly);
}
