/*
 * Selects nodes by XPath in three ways: one that must exist, a list, and one that is created when
 * absent.
 */
#include <iostream>

#include "xml/uQzXMLDOM.h"

using namespace qz;

int main() {
  auto doc =
      TQzDOMDocument::CreateFromXML(R"(<order><item price="8">Apple</item><item price="12">Pear</item></order>)");

  std::cout << doc->SelectSingleNode("order/item[@price > 10]", {soRaise})->GetNodeValue() << '\n';  // Pear

  auto items = doc->CreateNodeList(R"(//item[starts-with(., "a")])");
  for (TQzDOMNode* item : items) std::cout << item->GetNodeValue() << '\n';  // Apple

  // The order has no invoice, so both invoice and total are made, and the last step is what comes
  // back.
  std::cout << doc->SelectSingleNode("order/invoice/total", {soCreate})->GetXML() << '\n';  // <total />
}
