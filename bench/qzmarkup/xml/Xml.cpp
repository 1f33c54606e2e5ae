// bench-xml [file...]: reads, loads and writes the files, or else the shared MIME database.
//
// libxml2 is the peer. pugixml, which parses a copy of the text in place and knows no namespaces, shows the limit.

#include <libxml/parser.h>

#include <pugixml.hpp>

#include "Compare.h"
#include "xml/uQzSAX.h"
#include "xml/uQzXMLDOM.h"

using namespace qz;

namespace {

// Overrides just the event that opens an element, so closing tags and text are not counted.
struct Counter : IQzSAXContentHandler, IQzSAXErrorHandler {
  void StartElement(std::string_view, std::string_view, std::string_view, const IQzSAXAttributes&) override {
    ++Elements;
  }
  size_t Elements = 0;
};

size_t CountElements(const std::string& xml) {
  Counter counter;
  TQzSAXXMLReader reader;
  reader.SetContentHandler(&counter);
  reader.SetErrorHandler(&counter);
  reader.ParseBuffer(AsBytes(xml));
  return counter.Elements;
}

size_t CountElementsByPeer(const std::string& xml) {
  size_t elements = 0;
  xmlSAXHandler handler{};
  // libxml2 calls startElementNs only if this mark is set. The other callbacks stay null, and it
  // skips them.
  handler.initialized = XML_SAX2_MAGIC;
  // The pointer given to xmlSAXUserParseMemory comes back as the first argument, so the lambda
  // needs no capture, with which it could not become a C function pointer.
  handler.startElementNs = [](void* count, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                              int, const xmlChar**) { ++*static_cast<size_t*>(count); };
  xmlSAXUserParseMemory(&handler, &elements, xml.data(), static_cast<int>(xml.size()));
  return elements;
}

Ref<TQzDOMDocument> Load(const ByteString& xml) {
  auto document = TQzDOMDocument::Create();
  document->LoadFromXML(xml);
  return document;
}

// Without blank text, which we drop too, and in its most compact form.
auto LoadByPeer(const std::string& xml) {
  // The deleter frees the tree with xmlFreeDoc, inside the timed call in Compare and after the
  // second reading of the heap in HeapOf. NONET keeps the parser from fetching anything over the
  // network.
  return std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                    XML_PARSE_NOBLANKS | XML_PARSE_COMPACT | XML_PARSE_NONET),
      xmlFreeDoc);
}

auto LoadByPugi(const std::string& xml) {
  // Made on the heap, so that HeapOf counts the document object as well. parse_full keeps
  // comments, processing instructions and the document type in the tree.
  auto document = std::make_unique<pugi::xml_document>();
  document->load_buffer(xml.data(), xml.size(), pugi::parse_full);
  return document;
}

void WriteByPeer(xmlDoc& document) {
  xmlChar* text = nullptr;
  int size = 0;
  // Allocates the text and leaves it to the caller, so each run has to free it.
  xmlDocDumpMemoryEnc(&document, &text, &size, "UTF-8");
  xmlFree(text);
}

struct PugiWriter : pugi::xml_writer {
  // pugixml hands over the text in pieces, which are joined here into one string, like the single
  // text that libxml2 makes.
  void write(const void* data, size_t size) override { Text.append(static_cast<const char*>(data), size); }
  std::string Text;
};

// Bytes of heap that a tree keeps per byte of its text.
bench::Figure Density(std::string name, const auto& build, size_t bytes) {
  return {std::move(name), bench::HeapOf(build) * (1 << 20) / static_cast<double>(bytes)};
}

void Measure(const std::string& file, const std::string& xml) {
  using benchmark::DoNotOptimize;
  const std::string name = file + " (" + std::to_string(xml.size() / 1000) + " KB)";
  // Both readers have to find the same number of elements before their times are compared.
  QZ_ASSERT(CountElements(xml) == CountElementsByPeer(xml));
  bench::Compare("XML events, " + name,
                 {{"qz", [&] { DoNotOptimize(CountElements(xml)); }},
                  {"libxml2", [&] { DoNotOptimize(CountElementsByPeer(xml)); }}},
                 xml.size());

  // Converted once here, so that the conversion is not part of our time.
  const ByteString bytes(xml);
  const auto ours = [&] { return Load(bytes); };
  const auto peer = [&] { return LoadByPeer(xml); };
  const auto pugi = [&] { return LoadByPugi(xml); };
  bench::Compare("XML tree load, " + name, {{"qz", ours}, {"libxml2", peer}, {"pugixml", pugi}}, xml.size());
  bench::Report(
      "XML tree memory, " + name, "bytes per input byte", false,
      {Density("qz", ours, xml.size()), Density("libxml2", peer, xml.size()), Density("pugixml", pugi, xml.size())});

  // These trees are built once and shared by all runs of the writers, so loading is not timed with
  // writing.
  const auto ourTree = ours();
  const auto peerTree = peer();
  const auto pugiTree = pugi();
  const auto writeByPugi = [&] {
    PugiWriter writer;
    pugiTree->save(writer, "", pugi::format_raw);
  };
  bench::Compare("XML write, " + name, {{"qz", [&] { DoNotOptimize(ourTree->GetXML()); }},
                                        {"libxml2", [&] { WriteByPeer(*peerTree); }},
                                        {"pugixml", writeByPugi}});
}

}  // namespace

int main(int count, char** arguments) {
  for (int i = 1; i < count; ++i) Measure(arguments[i], ReadFile(arguments[i]));
  // count is 1 when there is nothing but the program's name.
  if (count == 1) Measure("MIME database", ReadFile("/usr/share/mime/packages/freedesktop.org.xml"));
}
