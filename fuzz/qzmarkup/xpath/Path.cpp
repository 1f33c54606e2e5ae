// The first byte is the set of options, and the rest a path. It must end in an Exception or in different nodes.

#include <algorithm>
#include <cstdlib>
#include <set>

#include "xml/uQzXMLDOM.h"

using namespace qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view path = AsChars({data + 1, size - 1});
  // Paths nested in predicates, and replacements of replacements, multiply their cost by their nature.
  if (std::count(path.begin(), path.end(), '[') > 5 || path.size() > 200) return 0;

  const auto loaded = TQzDOMDocument::CreateFromXML(
      R"(<r xmlns:p="urn:p"><i n="9" d="2004-05-12T18:17:15Z">a<p:j>-1.5</p:j></i><i n="P1YT2S">É<![CDATA[c]]></i></r>)");
  // And a tree deeper than a load may go, which only the API can build, with the loaded one at its foot.
  const auto deep = TQzDOMDocument::Create();
  TQzDOMElement* foot = deep->CreateRootNode("r");
  for (int level = 0; level < 2000; ++level) foot = foot->AddElement(level % 7 ? "i" : "p:j");
  foot->AppendChild(loaded->GetRootNode()->CloneNode(true).get());

  for (const auto& document : {loaded, deep}) {
    try {
      const auto nodes = document->GetRootNode()->CreateNodeList(path, TQzDOMSelectOptions::FromMask(data[0]));
      std::set<const TQzDOMNode*> seen;
      for (const TQzDOMNode* node : nodes) {
        if (!seen.insert(node).second) std::abort();
      }
    } catch (const EAssertionFailed&) {
      throw;
    } catch (const Exception&) {
    }
  }
  return 0;
}
