#pragma once
// What an output does with an exception that ends it (out of memory on a
// large report, a throwing output filter): the export answers false and the
// user gets a message; the program and its unsaved documents go on.

#include <string>

namespace Report {

class IOutFilter;

// The text of the exception being handled, for the message: "out of memory"
// for an allocation failure, else the exception's own text. Call only inside
// a catch block.
std::string CurrentExceptionText();

// Tells the user that the output failed because of the exception: the
// filter's own error message when it recorded one, else "the output could not
// be completed" with the exception's text.
void ReportExportException(const IOutFilter* filter, const std::string& text);

}  // namespace Report
