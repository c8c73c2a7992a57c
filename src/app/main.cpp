// Quillo's entry point. Until the main window exists, it reports what it is.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("Quillo 6.0.8\n");
  return 0;
}
