/*
 * Parses XML through callbacks, first a sound element and then a broken one, whose position is
 * printed before the exception is caught.
 */
#include <iostream>

#include "xml/uQzSAX.h"
#include "xml/uQzXMLUtils.h"

using namespace qz;

int main() {
  TQzSAXParser parser;
  parser.OnStartElement = [](TObject*, auto uri, auto localName, auto, const IQzSAXAttributes&) {
    std::cout << uri << " " << localName << "\n";
  };
  // The text comes still escaped, so it is converted here: &amp; becomes &.
  parser.OnCharacters = [](TObject*, std::string_view raw) { std::cout << QzXMLToStr(raw) << "\n"; };
  parser.Parse("<s:item xmlns:s='urn:shop'>Tea &amp; milk</s:item>");

  parser.OnFatalError = [](IQzSAXLocator* at, std::string_view) {
    std::cout << "line " << at->GetLineNr() << ", column " << at->GetColNr() << "\n";
  };
  try {
    parser.Parse("<order>\n<1/></order>");
  } catch (const EQzXMLParseError& error) {
    std::cout << error.GetMessage() << "\n";
  }
}
