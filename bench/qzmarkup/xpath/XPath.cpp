// Selections on the shared MIME database, the reading of the path included.

#include <libxml/parser.h>
#include <libxml/xpathInternals.h>

#include <memory>

#include "Compare.h"
#include "xml/uQzXMLDOM.h"

using namespace qz;

namespace {

// libxml2 takes its strings as unsigned char, so ordinary literals need this cast. It copies
// nothing; the text must outlive the call that gets it.
const xmlChar* Chars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

int main() {
  const char* const fileName = "/usr/share/mime/packages/freedesktop.org.xml";
  const auto document = TQzDOMDocument::CreateFromFile(fileName);

  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> peerDocument(xmlReadFile(fileName, nullptr, 0), xmlFreeDoc);
  // Stamps the elements with their position in document order, so that libxml2 can sort matches
  // without walking the tree. The stamps hold as long as the document is not changed.
  xmlXPathOrderDocElems(peerDocument.get());
  xmlNode* const peerRoot = xmlDocGetRootElement(peerDocument.get());
  const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> peer(xmlXPathNewContext(peerDocument.get()),
                                                                              xmlXPathFreeContext);
  // In XPath 1.0 a name without a prefix matches only elements in no namespace. The peer's paths
  // therefore say m:, bound here to the namespace of the root element.
  xmlXPathRegisterNs(peer.get(), Chars("m"), peerRoot->ns->href);

  const std::pair<const char*, const char*> paths[] = {
      {R"(mime-type[@type="text/html"]/glob)", R"(m:mime-type[@type="text/html"]/m:glob)"},
      {R"(//comment[@xml:lang="de"])", R"(//m:comment[@xml:lang="de"])"},
  };
  for (const auto& path : paths) {
    const auto ours = [&] { return document->GetRootNode()->CreateNodeList(path.first)->Count(); };
    const auto theirs = [&] {
      xmlXPathObject* const result = xmlXPathNodeEval(peerRoot, Chars(path.second), peer.get());
      // The length is read before release runs, so the node set is still alive then.
      const ScopeExit release = [&] { xmlXPathFreeObject(result); };
      return xmlXPathNodeSetGetLength(result->nodesetval);
    };
    QZ_ASSERT(ours() > 0 && std::cmp_equal(ours(), theirs()), "The two select different nodes");
    bench::Compare(path.first, {{"qz", ours}, {"libxml2", theirs}});
  }
}
