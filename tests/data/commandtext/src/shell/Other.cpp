// A file that handles no command text may split at "=".
#include <string>

size_t Split(const std::string& text) { return text.find('='); }
