#pragma once

#include <string_view>
#include <vector>

#include "xml/sax/Errors.h"
#include "xml/sax/NamespaceList.h"
#include "xml/sax/Reader.h"
#include "xml/sax/XMLParser.h"

namespace qz {

/// Reads XML in one pass, without recursion, and reports it to its handlers.
///
/// It does not validate, fetches nothing and expands no entity. It is lenient, too: `<a></b>`, text before the root,
/// repeated attributes and undeclared prefixes all pass. What it does refuse raises EQzXMLParseError, and a text that
/// ends inside markup raises EQzTextParserEOF.
///
/// Where it reads more soundly than a plain scan would:
/// - A text that ends inside open elements raises EQzTextParserEOF, rather than ending the document quietly.
/// - An end tag without an open element raises code 8, rather than send an EndElement that no StartElement opened.
/// - Any blank may follow an element's name, so `<a\n/>` and `<a\t>` are read, and any blank ends an instruction's
///   target, so `<?p\tq?>` has the target "p" and the data "q".
/// - A document type declaration ends at its own ">": its quoted literals, comments and instructions are passed over
///   whole, so `<!ENTITY e '<'>` inside it neither ends it early nor keeps it open.
/// - A namespace declared on an element applies to the element's own attributes, also those written before it.
/// - A processing instruction's data runs to "?>", so a "?" inside it is kept.
/// - Code page 0 finds UTF-16 without a byte order mark too, and a text whose declaration could be read byte by byte
///   is read as UTF-8 even when that declaration says UTF-16. A declared encoding that is not known raises
///   EEncodingError before any event.
/// - No handler is given bytes that are not UTF-8: in a text read as UTF-8, each bad sequence becomes U+FFFD.
/// - Each parse begins with no namespace declared, so a parse that failed inside open elements leaves none of its
///   declarations to the next.
/// - After an unexpected end of the text, the locator tells where the unfinished tag began, also when the text ends
///   inside its attributes, rather than where its attribute list began.
class TQzSAXXMLReader : public TQzSAXReader {
 public:
  /// True at first. When false, any elements and text may follow the first element.
  bool GetSingleRoot() const { return FCheckSingleRootElm; }
  void SetSingleRoot(bool value) { FCheckSingleRootElm = value; }

 protected:
  std::unique_ptr<TQzTextParser> CreateParser(ByteSpan buffer, TCodePage codePage) override;
  void InternalParse() override;

 private:
  friend class TQzSAXNamespaceList;

  struct TName {
    std::string_view Prefix, Local, Qualified;
  };
  /// An element that has started and not ended, with its namespace's URI.
  struct TOpenElement {
    TName Name;
    std::string_view URI;
  };

  TQzXMLParser& Parser() const { return static_cast<TQzXMLParser&>(GetParser()); }

  void ParseProlog();
  void ParseContent();
  void ParseCharacters();
  void ParseProcessingInstruction();
  void ParseComment();
  void ParseDTD();
  void ParseCDATA();
  void ParseStartTag();
  void ParseEndTag();
  bool SkipOwnEndTag(const char*& at);
  /// Ends the innermost open element.
  void EndElement();
  // These read from `at`, and leave it after what they read.
  void ParseAttributes(const char*& at);
  void ReadElementName(const char*& at, TName& name);
  TName ReadAttributeName(const char*& at);
  std::string_view ReadAttributeValue(const char*& at);
  template <class Stops>
  const char* FindInAttribute(const char* at) const;
  void CheckInAttribute(const char* at) const;
  void CheckNameStart(const char* at) const;
  void DeclareNamespace(const char* at, std::string_view prefix, std::string_view uri);
  std::string_view ReadUntil(std::string_view end);
  [[noreturn]] void RaiseNotClosed() const;
  [[noreturn]] void RaiseEof(const char* at) const;

  bool FCheckSingleRootElm = true;
  int FDepth = 0;
  const char* FEnd = nullptr;  // Of the text being read.
  // As deep as FDepth. An end tag that repeats its start tag's name needs neither reading nor resolving again.
  std::vector<TOpenElement> FOpen;
  TQzSAXNamespaceList FNamespaceList{*this};
  TQzSAXXMAttributes FAttributes;
};

}  // namespace qz
