#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "xml/serialization/Serializer.h"

namespace qz {

/// Writes XML without declaration or layout: a root "object", "record" or "array", an element for each member, and one
/// named after its type for each element of an array. A simple root is its bare text.
///
/// Every element carries its xsi:type, and a null one xsi:nil, unless the flag "excludenamespaces" drops all
/// attributes. "xsi-prefix", "xsi-namespace", "xsd-prefix" and "xsd-namespace" replace the usual ones; "xmlns" is the
/// default namespace, which is otherwise "urn:" and the program's name.
///
/// What XML 1.0 cannot carry raises EQzDomInvalidCharacter, as the DOM does, before the element that would hold it is
/// written: a string with a control character other than tab, line feed and carriage return (U+0000 among them), or
/// U+FFFE or U+FFFF; an element's name, from a hint or a description, or a prefix that is no XML name without a colon.
/// Those three are written as character references, which read back. The namespace addresses are escaped. An
/// "xsi-prefix" or "xsd-prefix" of "xml" or "xmlns", or the two alike, raises EQzDomNamespace, since the root would
/// declare a reserved prefix or one prefix twice.
///
/// A string of spaces alone is written with its first space as "&#32;", which every reader takes for text, since
/// blanks alone between tags are layout to a reader and would leave the member as it was. An empty string is an
/// element without text, which also leaves the member as it was when read. A QzXMLString is written as it is.
class TQzXMLSerializer : public TQzSerializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLSerializer);

  TQzSerializeFormat GetFormat() const override { return sfXML; }
  void SetParent(TQzCustomSerializer* parent) override;

  void SerializeStartType(std::string_view name, const TTypeInfo* type, int index) override;
  void SerializeEndType(std::string_view name, const TTypeInfo* type, int index) override;
  void SerializeValue(std::string_view name, const TTypeInfo* type, const TValueRef& value, int index,
                      TQzAttributeList attributes) override;

 protected:
  virtual std::string_view GetRootElementName(TQzTypeKind kind);
  /// Whether the element of a value with parts, or of a simple value, gets its attributes.
  virtual bool WriteRootAttributes(std::string_view /*name*/) { return true; }
  virtual bool WriteValueAttributes(std::string_view /*name*/, int /*index*/) { return true; }

 private:
  /// The parameters, as the pieces of markup that they come to.
  struct TMarkup {
    bool ExcludeNamespaces;
    std::string PrefixDeclarations, DefaultDeclaration, TypeStart, SchemaPrefix, Nil;
  };

  void SettleParams();
  TMarkup LoadMarkup() const;
  const TMarkup& Markup();
  void WriteTypeAttribute(const TTypeInfo& type);
  void WriteEndTag(std::string_view name);
  void WriteElement(std::string_view name, const TTypeInfo& type, const TValueRef& value, int index,
                    TQzAttributeList attributes);

  std::unique_ptr<TMarkup> FOwnMarkup;
  const TMarkup* FMarkup = nullptr;
};

/// Writes a nullable record as its plain value.
class TQzXMLXsSerializer : public TQzXMLSerializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLXsSerializer);

  void SerializeValue(std::string_view name, const TTypeInfo* type, const TValueRef& value, int index,
                      TQzAttributeList attributes) override;
};

/// Writes an "item" for each string, and nothing else.
class TQzXMLStringsSerializer : public TQzXMLSerializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLStringsSerializer);

 protected:
  void DoSerialize(std::string_view name) override;
};

/// Starts with "Owner", if the owner has a name.
class TQzXMLComponentSerializer : public TQzXMLSerializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLComponentSerializer);

 protected:
  void DoSerialize(std::string_view name) override;
};

}  // namespace qz
