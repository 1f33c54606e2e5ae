// Writes the samples through every writer into the folder it is given, for outside readers to judge: what each
// sample is, as hexadecimal bytes and bits, in "expected.txt", and what each writer made of them beside it.

#include <fstream>
#include <iostream>

#include "../Writers.h"

namespace {

using namespace qz;
using namespace qz::test;

void Save(const std::string& folder, std::string_view name, std::string_view text) {
  std::ofstream(folder + "/" + std::string(name), std::ios::binary) << text;
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const char c : bytes) hex += IntToHex(static_cast<uint8_t>(c), 2);
  return hex;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: writers-echo <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  const std::vector<TSample> samples = MakeSamples();

  std::string expected, escaped = "<all>", serializedJSON = "[", serializedXML = "<all>";
  for (const TSample& sample : samples) {
    const bool isXML = IsXMLText(sample.Text);
    expected += Format("%s %s %s %d\n", Hex(sample.Text), IntToHex(std::bit_cast<uint64_t>(sample.Number), 16),
                       IntToHex(std::bit_cast<uint32_t>(sample.Single), 8), isXML ? 1 : 0);
    serializedJSON += (serializedJSON.size() > 1 ? "," : "") + QzSerialize(sfJSON, sample);
    if (!isXML) continue;
    escaped += EscapedInElement(sample.Text);
    serializedXML += QzSerialize(sfXML, sample);
  }
  Save(folder, "expected.txt", expected);
  Save(folder, "tree.json", BuildTree(samples)->GetAsJSON());
  Save(folder, "dom.xml", BuildDOM(samples)->GetXML());
  Save(folder, "dom.json", DOMAsJSON(samples));
  Save(folder, "escaped.xml", escaped + "</all>");
  Save(folder, "serialized.json", serializedJSON + "]");
  Save(folder, "serialized.xml", serializedXML + "</all>");
  return 0;
}
