/*
 * Loads an XML document, prints each item with its count, then adds a second item and writes the
 * whole tree formatted.
 */
#include <iostream>

#include "xml/uQzXMLDOM.h"

using namespace qz;

int main() {
  auto document = TQzDOMDocument::CreateFromXML(R"(<order><item count="2">Tea &amp; milk</item></order>)");
  TQzDOMElement* order = document->GetRootNode();
  for (TQzDOMElement* item : *order->GetElements()) {
    std::cout << item->GetAsString() << ": " << item->GetAttribute("count") << "\n";
  }

  // The new element is already part of the tree; the next two lines only fill it in.
  TQzDOMElement* eggs = order->AddElement("item");
  eggs->SetAttribute("count", "12");
  eggs->SetAsString("Eggs");
  std::cout << document->GetFormattedXML() << "\n";
}
