#pragma once

#include <string>
#include <string_view>

#include "xml/sax/Handlers.h"
#include "xml/serialization/Deserializer.h"

namespace qz {

/// "Line 3, column 7: " and what is wrong there.
QZ_EXCEPTION(EParserError, Exception);

/// Reads UTF-8 XML, matching elements to members by their local names. Malformed input raises EParserError.
///
/// The attributes of the root and of an array's elements are read like elements, unknown ones being skipped; those of
/// other elements are not. An element without text leaves a simple member as it was, and markup inside one is taken as
/// its text. All the pieces of a simple member's element, text around comments and nested elements alike, are joined
/// into its one value, rather than each replacing the one before.
///
/// A child is the reader's handler from after its element's start until its end.
class TQzXMLDeserializer : public TQzDeserializer,
                           public virtual IQzSAXContentHandler,
                           public virtual IQzSAXLexicalHandler,
                           public virtual IQzSAXErrorHandler {
 public:
  QZ_DECLARE_CLASS(TQzXMLDeserializer);

  TQzSerializeFormat GetFormat() const override { return sfXML; }
  void SetParent(TQzCustomSerializer* parent) override;
  TQzDeserializer* CreateChildDeserializerIfNeeded(std::string_view name) override;
  bool ReadClassName(std::string& name) override;
  std::string ValueToStr(std::string_view value) override;

  void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                    const IQzSAXAttributes& attributes) override;
  void Characters(std::string_view text) override;
  void EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  void IgnorableWhitespace(std::string_view whiteSpace) override;
  void StartCDATA() override;
  void EndCDATA() override;
  void FatalError(IQzSAXLocator* locator, std::string_view message) override;

 protected:
  void DoDeserialize() override;
  std::string ReadClassName(TQzTextParser& parser) override;
  bool ResetFormat() override;

  /// Take the joined text of an element at its end: of a member's, where it may be blank, and of this deserializer's
  /// own.
  virtual void ReadMemberText(std::string_view text, bool isBlank);
  virtual void ReadOwnText(std::string_view text);

  /// 0 inside this deserializer's own element, 1 inside a member's. A child starts one below its parent; when it falls
  /// below 0 it hands the events back and lowers the parent's by one.
  int FLevel = -1;
  /// Of the member's element that started last.
  std::string FURI, FLocalName;
  /// The qualified name of the type that its xsi:type names, else of the member's.
  std::string FDataType;
  TQzCanDeserialize FCanDeserialize = desNo;
  /// Set only while that element starts.
  const IQzSAXAttributes* FAttribs = nullptr;

 private:
  /// What the deserializers of one parse share.
  struct TParse;

  /// Text that comes in pieces. Blank pieces count only between others.
  class TJoinedText {
   public:
    // Inline, as every member's text passes here.
    void Add(std::string_view piece) {
      if (IsBlank()) FStart = FText.size();
      FEnd = (FText += piece).size();
    }
    void AddBlank(std::string_view piece) { FText += piece; }
    void Clear();
    bool IsBlank() const { return FStart == std::string::npos; }
    std::string_view Get() const { return IsBlank() ? FText : std::string_view(FText).substr(FStart, FEnd - FStart); }

   private:
    std::string FText;
    size_t FStart = std::string::npos, FEnd = 0;
  };

  TQzXMLDeserializer* OpenChild() const { return static_cast<TQzXMLDeserializer*>(GetOpenChild()); }
  void StartMember(std::string_view localName, const IQzSAXAttributes& attributes);
  /// What a TValue is to hold for an element whose xsi:type names a record, a class or an array (TValues); empty
  /// otherwise.
  TValue NewAnnouncedValue(const TTypeInfo* type);
  /// A TValue at the root is written as the element of what it held, which only xsi:type tells from a string; it is
  /// read as a member of that type would be.
  bool StartHeldRoot(const IQzSAXAttributes& attributes);
  void CaptureStartTag(std::string_view qName, const IQzSAXAttributes& attributes);
  void ReplayAttributes(const IQzSAXAttributes& attributes);
  void Replay(std::string_view uri, std::string_view localName, std::string_view qName, std::string_view text);
  void TakeEvents();
  bool MemberIsMarkup() const;

  TParse* FParse = nullptr;
  TJoinedText FMemberText, FOwnText;
  const TTypeInfo* FAnnouncedType = nullptr;
  /// The field that the member's text goes straight into (FindTextField), until its element ends.
  TValueRef FTextField;
  bool FCollectsMemberText = false;
  /// The element was announced as a simple type, so its text is the whole value.
  bool FProcessRootChars = false;
  bool FDeserializingAttribs = false;
  /// Not a descendant, which might change the steps of reading.
  bool FIsOwnClass = false;
};

/// Reads a nullable record, whose facets stay and check the value. xsi:nil clears it.
class TQzXMLXsDeserializer : public TQzXMLDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLXsDeserializer);

  TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                   bool raiseIfNotFound) override;
};

/// Replaces the strings with those of the "item" elements.
class TQzXMLStringsDeserializer : public TQzXMLDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLStringsDeserializer);

  void DeserializeStartType() override;
  TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                   bool raiseIfNotFound) override;

 protected:
  void ReadMemberText(std::string_view text, bool isBlank) override;
};

class TQzXMLComponentDeserializer : public TQzXMLDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLComponentDeserializer);
};

/// Gives a TValue the element's text as a string, whatever simple type its xsi:type names. A root, member or element
/// whose xsi:type names a record or a class is read into a new value of that type instead, which the TValue then holds
/// (an object owned by it, unless the list of created objects owns it), since that is how such a TValue is written;
/// one whose xsi:type names an array holds an array of TValues, each read as this class reads one.
class TQzXMLValueDeserializer : public TQzXMLDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLValueDeserializer);

 protected:
  void ReadOwnText(std::string_view text) override;
};

}  // namespace qz
