// The Qt tests run in one Qt application, offscreen unless the
// environment names another platform. Test discovery runs this program at
// build time, so the platform must be set before the application is made.
#include <QApplication>

#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  // As the program does: numbers in files keep "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
