// A fixture of the text-layout check: orders a text by hand.
#include <string>

std::u16string VisualOrder(std::u16string_view text) { return std::u16string(text.rbegin(), text.rend()); }
