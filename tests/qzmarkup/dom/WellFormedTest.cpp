/*
 * Runs seeded random edits on a fresh document per seed, saves each result to a file named after
 * its seed, and has one xmllint call read them all. An exception during an edit only drops that
 * edit, while one during saving drops the document. The test then asks that more than 300 of the
 * 400 documents reach a file and that xmllint accepts every one of them.
 */
#include <random>

#include "Documents.h"
#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"

namespace qz::test {
namespace {

// Builds documents by random edits from random names and values, and has xmllint read what they write: every
// document is either refused by the operation that would spoil it or written as XML that another reader takes.
class RandomEditor {
 public:
  // One generator supplies every choice, so the seed alone decides the document within a build.
  // Edits with two random arguments leave the order of the draws to the compiler, so another build
  // may get a different document from the same seed.
  explicit RandomEditor(uint32_t seed) : FRandom(seed) {}

  // Editing goes on after a refusal, so later edits also test the state that a refused one leaves
  // behind.
  Ref<TQzDOMDocument> Build(int edits) {
    auto document = TQzDOMDocument::Create();
    // AnyElement dereferences the root, so it has to exist before the first edit.
    document->CreateRootNode("r");
    for (int i = 0; i < edits; ++i) {
      try {
        Edit(*document);
      } catch (const Exception&) {
        // Refused, which is one of the two outcomes allowed.
      }
    }
    return document;
  }

 private:
  template <size_t size>
  std::string_view Pick(const std::string_view (&pieces)[size]) {
    return pieces[FRandom() % size];
  }
  template <size_t size>
  std::string Join(const std::string_view (&pieces)[size], int most) {
    std::string text;
    // Draws 1 to `most` pieces: with most = 3, a draw of 7 gives 1 + 7 % 3 = 2.
    for (int count = 1 + FRandom() % most; count > 0; --count) text += Pick(pieces);
    return text;
  }

  std::string Name() {
    // Pieces that are fine alone can join to something that is not: "a", ":", "b" make a prefixed
    // name, but "1", "a" start with a digit.
    static constexpr std::string_view pieces[] = {"a", "b", "p", "\xC3\xA9", "_", "x1", ":", "-",     ".",
                                                  "1", " ", "<", "=",        "&", "\"", "/", "xmlns", "\xE2\x82\xAC",
                                                  "\t"};
    return Join(pieces, 3);
  }
  std::string Value() {
    // Several pieces end or break just one kind of node: "]]>" a CDATA section, "--" a comment,
    // "?>" a processing instruction. Two single "-" can also meet to form "--". XML 1.0 has no way
    // to write \x01 or \x1F, not even as a character reference.
    static constexpr std::string_view pieces[] = {"a",
                                                  " ",
                                                  "<",
                                                  ">",
                                                  "&",
                                                  "\"",
                                                  "'",
                                                  "]]>",
                                                  "--",
                                                  "-",
                                                  "?>",
                                                  "\t",
                                                  "\n",
                                                  "\r",
                                                  "é",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xE2\x82\xAC",
                                                  "&amp;",
                                                  "<!--",
                                                  "%",
                                                  "\x01",
                                                  "\x1F"};
    // One draw in eight gives the empty value, which Join cannot produce.
    return FRandom() % 8 ? Join(pieces, 6) : "";
  }
  std::string URI() {
    static constexpr std::string_view pieces[] = {
        "u", "urn:v", "", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/2001/XMLSchema", "\"&<"};
    return std::string(Pick(pieces));
  }
  // The list is built anew on each call because every edit may add or free elements. The root goes
  // in first, so the list is never empty and the modulo is valid.
  TQzDOMElement& AnyElement(TQzDOMDocument& document) {
    std::vector<TQzDOMElement*> elements;
    // A lambda cannot name itself, so it is handed itself as `self` to recurse.
    const auto collect = [&](const auto& self, TQzDOMElement& element) -> void {
      elements.push_back(&element);
      for (TQzDOMNode* child : element.EachChild()) {
        if (AsElement(child)) self(self, *AsElement(child));
      }
    };
    collect(collect, *document.GetRootNode());
    return *elements[FRandom() % elements.size()];
  }
  TQzDOMSelectOptions AnyOptions() {
    // With soCreate a path that finds nothing adds nodes, which makes the selection in Edit an
    // edit as well.
    TQzDOMSelectOptions options = {soCreate};
    if (FRandom() % 2) options.Include(soLocalName);
    return options;
  }

  void Edit(TQzDOMDocument& document) {
    TQzDOMElement& element = AnyElement(document);
    // Draws 0 to 21; only 21 has no case of its own and reaches the default.
    switch (FRandom() % 22) {
      case 0: element.AddElement(Name()); break;
      case 1: element.AddElement(URI(), Name()); break;
      case 2: element.AddAttribute(Name())->SetNodeValue(Value()); break;
      case 3: element.AddAttribute(URI(), Name())->SetNodeValue(Value()); break;
      case 4: element.SetAttribute(Name(), Value()); break;
      case 5: element.SetAttributeNS(URI(), Name(), Value()); break;
      case 6: element.AddText(Value()); break;
      case 7: element.AddCDATA(Value()); break;
      case 8: element.AddComment(Value()); break;
      case 9: element.SetNodeValue(Value()); break;
      case 10: element.SelectSingleNode(Name() + "/" + Name(), AnyOptions()); break;
      case 11: element.SetQualifiedName(Name()); break;
      case 12:
        if (element.HasAttributes()) element.LastAttribute()->SetPrefix(Name());
        break;
      // Cast before subtracting, as the unsigned result would wrap below zero; the range is -50 to
      // 49.
      case 13: element.SetAsInteger(static_cast<int>(FRandom() % 100) - 50); break;
      case 14: element.SetAsString(Value()); break;
      case 15: element.SetAsDouble(FRandom() % 3 ? 1.5 : std::numeric_limits<double>::quiet_NaN()); break;
      case 16: document.SetUseSchemaInstance(FRandom() % 2); break;
      case 17: element.SetPreseveSpace(FRandom() % 2); break;
      case 18: {
        static constexpr std::string_view encodings[] = {"UTF-8", "ISO-8859-1", "windows-1252", "US-ASCII", "UTF-16"};
        // The narrower encodings meet names and values holding characters they lack, which the
        // writer must then escape or refuse.
        document.SetEncoding(Pick(encodings));
        break;
      }
      case 19:
        if (const std::string target = Name(); !SameText(target, "xml"))
          document.SetProcessingInstruction(target, Value());
        break;
      case 20:
        if (TQzDOMNode* child = element.LastChild()) element.RemoveChild(child);
        break;
      default:
        // A clone is appended, not the element itself, so the target may lie inside the element
        // without making a cycle.
        if (&element != document.GetRootNode())
          AnyElement(document).AppendChild(element.CloneNode(FRandom() % 2).get());
    }
  }

  std::mt19937 FRandom;
};

TEST(DOMSave, WhatEditsLeaveIsWellFormedOrRefused) {
  // Has to live until xmllint has run, since the files are only read after the loop.
  const ScratchFolder folder;
  std::string files;
  int written = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    // Gives 1 to 30 edits: seed 30 makes 1, seed 29 makes 30.
    const auto document = RandomEditor(seed).Build(1 + seed % 30);
    TMemoryStream stream;
    try {
      // Any six seeds in a row cover all four pairs of the two flags: 1 sets neither, 2 the first,
      // 3 the second, 6 both.
      document->SaveToStream(stream, seed % 2 == 0, seed % 3 == 0);
    } catch (const Exception&) {
      continue;  // Refused at the last step.
    }
    const std::string file = folder / Format("%d.xml", seed);
    WriteFile(file, stream.Take());
    files += " " + file;
    ++written;
  }
  // A sound writer needs the refusals seldom.
  EXPECT_GT(written, 300);
  // Namespace errors, such as an undeclared prefix, leave the status alone: the names are well-formed XML.
  const CommandResult lint = RunCommand("xmllint --noout" + files + " 2>&1");
  // One bad file is enough to fail the status; the output names it, and its number is the seed to
  // build it again.
  EXPECT_EQ(lint.Status, 0) << lint.Output;
}

}  // namespace
}  // namespace qz::test
