/*
 * Parses a small text through callbacks that print a member's name and an error's position, the
 * latter before the exception is caught.
 */
#include <iostream>

#include "xml/uQzJSON.h"

using namespace qz;

int main() {
  TQzJSONParser parser;
  parser.OnStartMember = [](const QzJSONString& name) { std::cout << QzJSONtoStr(name.str()) << "\n"; };
  parser.OnFatalError = [](IQzJSONLocator* where, std::string_view) {
    std::cout << "line " << where->GetLineNr() << ", column " << where->GetColNr() << "\n";
  };
  try {
    parser.Parse("{\"a\\/b\": 1,\n \"c\": oops}");
  } catch (const EQzJSONParseError& error) {
    std::cout << error.GetMessage() << "\n";
  }
}
