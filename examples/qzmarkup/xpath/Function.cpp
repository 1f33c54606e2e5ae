/*
 * Adds a function of its own to XPath and calls it from a path's filter.
 */
#include <iostream>

#include "xml/uQzXMLDOM.h"
#include "xml/uQzXPath.h"

using namespace qz;

struct TIsEven : TQzXPathFunction {
  Variant Value(const TQzXPathContext& context) override {
    RequireCount(1, 1, "%s() takes one number");
    // The attribute arrives as text and is converted first: "2" gives 2 % 2 == 0, which is true,
    // so Pear is selected.
    return ValueOf(0, context).ToInt64() % 2 == 0;
  }
};

int main() {
  // Registered before the path below is evaluated, since that path uses the name.
  RegisterXPathFunction<TIsEven>("is-even");
  auto doc = TQzDOMDocument::CreateFromXML(R"(<order><item id="1">Apple</item><item id="2">Pear</item></order>)");
  std::cout << doc->SelectSingleNode("//item[is-even(@id)]")->GetNodeValue() << '\n';  // Pear
}
