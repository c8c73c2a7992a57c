// A client that takes its items apart itself.
#include <string>

std::string FirstField(const std::string& item) { return item.substr(0, item.find(";")); }
// The platforms of Qt are no command text.
size_t Platforms(const std::string& list) { return list.find(';'); }  // not command text
