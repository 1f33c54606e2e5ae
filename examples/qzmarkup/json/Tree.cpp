/*
 * Loads JSON into a tree, queries and edits it by path, then builds a second tree from a
 * URL-encoded form.
 */
#include <iostream>

#include "xml/uQzJSON.h"

using namespace qz;

int main() {
  auto order = TQzJSONDocument::CreateFromJSON(R"({"items": [{"name": "Apple", "price": 8}, {"price": 12.50}]})");

  // Only the first item passes the filter, as 8 < 10; the second costs 12.50 and has no name
  // either.
  auto cheap = order->CreateNodeList("$.items[?(@.price < 10)].name");
  for (TQzJSONBase* name : cheap->GetItems()) std::cout << name->GetAsString() << "\n";  // Apple

  order->SelectSingleNode("$.items[0].price", true)->SetAsDouble(7.5);
  order->GetRootValue()->AddMember("paid", true);
  std::cout << order->GetAsJSON() << "\n";

  TMemoryStream body(AsBytes("a[0][x]=1&a[1][x]=2&b=x+y%21"));
  auto form = TQzJSONDocument::CreateFromStream(body, cpUTF8, /*isUrlFormEncoded=*/true);
  std::cout << form->GetAsJSON() << "\n";  // {"a": [{"x": "1"}, {"x": "2"}], "b": "x y!"}
}
