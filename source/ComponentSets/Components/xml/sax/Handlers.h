#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Ref.h"

// What a reader tells its handlers. Texts are raw: references such as "&amp;" arrive as written (QzXMLToStr decodes
// them) and line ends are not normalised. Every argument is good only until the handler returns.

namespace qz {

/// Where a reader stands; -1 outside a parse.
class IQzSAXLocator : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6207C53E-4713-4557-AA43-E07C68F32EC8}";

  virtual int GetPosition() const = 0;
  virtual int GetLineNr() const = 0;
  virtual int GetColNr() const = 0;
  virtual std::string GetPublicID() const = 0;
};

/// The readers use no DTD, so they always report CDATA.
enum class TQzSAXAttributeType { CDATA, ID, IDREF, IDREFS, NMTOKEN, NMTOKENS, ENTITY, ENTITIES, NOTATION };

struct TQzSAXXMAttribute {
  const TQzSAXXMAttribute* Prev;
  int Idx;
  std::string_view LocalName, QName, URI;
  TQzSAXAttributeType AttrType;
  std::string_view Value;
  const TQzSAXXMAttribute* Next;
};
using PQzSAXXMAttribute = const TQzSAXXMAttribute*;

/// The attributes of one start tag in document order, namespace declarations included.
///
/// A lookup by name ignores ASCII case and takes the first match. Without one, GetIndex gives -1 and the others raise
/// EQzXMLParseError.
class IQzSAXAttributes : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E9326675-B42C-4D52-83FD-15E7B8C33E04}";

  virtual int Count() const = 0;
  /// Null for an empty list.
  virtual PQzSAXXMAttribute FirstAttribute() const = 0;
  virtual PQzSAXXMAttribute GetAttribute(int index) const = 0;
  virtual std::string_view GetLocalName(int index) const = 0;
  virtual std::string_view GetQName(int index) const = 0;
  /// An attribute without a prefix is in the default namespace.
  virtual std::string_view GetURI(int index) const = 0;
  virtual int GetIndex(std::string_view qName) const = 0;
  virtual int GetIndex(std::string_view uri, std::string_view localName) const = 0;
  virtual TQzSAXAttributeType GetType(int index) const = 0;
  virtual TQzSAXAttributeType GetType(std::string_view qName) const = 0;
  virtual TQzSAXAttributeType GetType(std::string_view uri, std::string_view localName) const = 0;
  virtual std::string_view GetValue(int index) const = 0;
  virtual std::string_view GetValue(std::string_view qName) const = 0;
  /// Here, and only here, the URI "*" stands for any namespace.
  virtual std::string_view GetValue(std::string_view uri, std::string_view localName) const = 0;
};

/// Markup that is not content. Override the events you need; the others do nothing.
class IQzSAXLexicalHandler : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2CD97DBE-BD9F-4C6C-A01D-CA4C5FDD7B3C}";

  virtual void Comment(std::string_view /*comment*/) {}
  /// The section's text goes to the content handler's Characters in between, even when it is empty.
  virtual void StartCDATA() {}
  virtual void EndCDATA() {}
  /// Nothing inside a document type declaration is reported or used.
  virtual void StartDTD() {}
  virtual void EndDTD() {}
  /// The suite's readers never call these two.
  virtual void StartEntity(std::string_view /*name*/) {}
  virtual void EndEntity(std::string_view /*name*/) {}
};

/// The document's content. Override the events you need; the others do nothing.
class IQzSAXContentHandler : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{153C84D4-9281-4489-B9C3-6BD021F422AB}";

  virtual void StartDocument() {}
  virtual void EndDocument() {}
  /// An element's mappings start before it, and end after it in the reverse order.
  virtual void StartPrefixMapping(std::string_view /*prefix*/, std::string_view /*uri*/) {}
  virtual void EndPrefixMapping(std::string_view /*prefix*/) {}
  virtual void StartElement(std::string_view /*namespaceURI*/, std::string_view /*localName*/,
                            std::string_view /*qName*/, const IQzSAXAttributes& /*attributes*/) {}
  virtual void EndElement(std::string_view /*namespaceURI*/, std::string_view /*localName*/,
                          std::string_view /*qName*/) {}
  virtual void Characters(std::string_view /*text*/) {}
  /// A run of text that holds only blanks and control characters.
  virtual void IgnorableWhitespace(std::string_view /*whiteSpace*/) {}
  /// Also reports the XML declaration, with the target "xml".
  virtual void ProcessingInstruction(std::string_view /*target*/, std::string_view /*data*/) {}
  /// The suite's readers never call these two.
  virtual void SetDocumentLocator(IQzSAXLocator* /*locator*/) {}
  virtual void SkippedEntity(std::string_view /*name*/) {}
};

class IQzSAXErrorHandler : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{9E920221-37D4-469E-9405-55FD94CAD85C}";

  /// Hears of every exception that ends a parse, a handler's too. The exception then leaves the parse call, unless
  /// this raises another.
  virtual void FatalError(IQzSAXLocator* /*locator*/, std::string_view /*message*/) {}
  /// The suite's readers never call these two.
  virtual void Warning(IQzSAXLocator* /*locator*/, std::string_view /*message*/) {}
  virtual void Error(IQzSAXLocator* /*locator*/, std::string_view /*message*/) {}
};

}  // namespace qz
