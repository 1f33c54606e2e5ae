#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Event.h"
#include "xml/dom/Element.h"
#include "xml/sax/Handlers.h"

namespace qz {

/// The top of a tree, with the settings that all its nodes follow.
///
/// Every load takes XML or JSON; see TQzDOMNode::LoadFromStream for its failures. LoadFromXML, and what calls it,
/// replaces the content. The other loads add to it: loading into a document that has a root adds a second element
/// beside it, and the root stays the first.
class TQzDOMDocument : public detail::TBranchNode {
 public:
  static constexpr std::string_view IID = "{D45D3D71-6B97-4FCD-96A6-DFBBAA9849B8}";
  QZ_DECLARE_CLASS(TQzDOMDocument);

  TQzDOMDocument() : TBranchNode(ntDocument, Constant<"#document">()) {}

  static Ref<TQzDOMDocument> Create() { return MakeRef<TQzDOMDocument>(); }
  static Ref<TQzDOMDocument> CreateFromXML(std::string_view xml);
  static Ref<TQzDOMDocument> CreateFromJSON(std::string_view json);
  static Ref<TQzDOMDocument> CreateFromStream(TStream& stream, TCodePage codePage = cpDefault);
  static Ref<TQzDOMDocument> CreateFromFile(std::string_view fileName, TFileMode mode = fmOpenRead);

  // The tree.

  /// The first element that was added and is still a child; null when there is none.
  TQzDOMElement* GetRootNode() const { return FRootNode; }
  /// These raise EQzDomException when there is a root already.
  virtual TQzDOMElement* CreateRootNode(std::string_view tagName);
  virtual TQzDOMElement* CreateRootNode(std::string_view namespaceURI, std::string_view qualifiedName);
  TQzDOMComment* AddComment(std::string_view comment);
  /// A relative path starts at the root element, not at the document.
  Ref<TQzDOMElementList> CreateElementList(std::string_view nodePath, TQzDOMSelectOptions options = {});
  TQzDOMElement* SelectSingleElement(std::string_view nodePath, TQzDOMSelectOptions options = {});

  /// The first instruction with that target, ignoring case, or null. The XML declaration's target is "xml".
  TQzDOMProcessingInstruction* FindProcessingInstruction(std::string_view target) const;
  /// Its data. Raises EQzDomNotFound when there is none.
  std::string GetProcessingInstruction(std::string_view target) const;
  /// A new instruction goes first, or right after the declaration.
  void SetProcessingInstruction(std::string_view target, std::string_view data);

  // Loading.

  /// Text is UTF-8, whatever its declaration says. An empty text only clears the document.
  void LoadFromXML(std::string_view xml);
  /// These three find the encoding from a byte order mark or the declaration, and else read UTF-8. A declared
  /// encoding that is not known raises. The declaration is read whole, however long it is.
  void LoadFromXML(const ByteString& xml);
  virtual void LoadFromStream(TStream& stream);
  void LoadFromFile(std::string_view fileName, TFileMode mode = fmOpenRead);
  /// Leaves the load state as it is. None of the loads above calls this one.
  void LoadFromStream(TStream& stream, TCodePage codePage) override;

  /// Other names of the above. LoadXML of a file does not set the document's URI.
  void LoadXML(std::string_view xml) { LoadFromXML(xml); }
  void LoadXML(TStream& stream) { LoadFromStream(stream); }
  void LoadXML(std::string_view fileName, TFileMode mode);
  void LoadFromStreamEx(TStream& stream) { LoadFromStream(stream); }
  void SetXML(std::string_view xml) { LoadFromXML(xml); }
  void SetFormattedXML(std::string_view xml) { LoadFromXML(xml); }

  TQzDOMLoadState GetLoadState() const override { return FLoadState; }

  // Saving.

  using TQzDOMNode::SaveToJSONStream;
  using TQzDOMNode::SaveToStream;
  /// In the document's encoding.
  virtual void SaveToStream(TStream& stream, bool formatted = false, bool writeBOM = false) const;
  void SaveToStreamEx(TStream& stream, bool formatted, bool writeBOM) const {
    SaveToStream(stream, formatted, writeBOM);
  }
  /// A document that cannot be written leaves an existing file as it was.
  void SaveToFile(std::string_view fileName, bool formatted = false, bool writeBOM = false) const;
  /// The declaration is written as it stands, even when it names another encoding.
  virtual void SaveToStream(TStream& stream, TCodePage codePage, bool formatted, bool writeBOM) const;
  /// In UTF-8, as an object around the root's member, so that the text is JSON on its own. Serialize(sfJSON) gives
  /// the same, and the bare member with "excluderoot=true", which is what a serializer embeds.
  void SaveToJSONStream(TStream& stream, bool formatted = false, bool writeBOM = false) const;
  std::string GetAsFormattedJSON() const;

  // Settings.

  /// A load takes it, in lower case, from the declaration.
  std::string GetEncoding() const { return FEncoding.empty() ? "UTF-8" : FEncoding; }
  /// Also sets the code page and writes the declaration, where a new encoding goes before "standalone", as XML wants.
  /// Raises EQzDomNotSupported for a name that is not known.
  void SetEncoding(std::string_view name);
  /// 0 until it or the encoding is set; a load does not change it.
  TCodePage GetCodePage() const { return FCodePage; }
  /// Also sets the encoding. A declaration, if there is one, is left alone while it names an encoding of this code
  /// page, or none and the code page is UTF-8; otherwise it is rewritten, since the saved text would declare an
  /// encoding that it is not in. Where there is none, one is written for a code page other than UTF-8 and UTF-16,
  /// whose text a reader would otherwise take for UTF-8.
  void SetCodePage(TCodePage codePage);

  TQzDOMDocument* GetDocument() const final { return const_cast<TQzDOMDocument*>(this); }
  const std::string& GetDocumentURI() const { return FDocumentURI; }
  void SetDocumentURI(std::string_view uri) { FDocumentURI = uri; }
  TQzXPathCollationClass GetCollation() const override { return FCollation; }
  void SetCollation(TQzXPathCollationClass collation);
  /// True keeps a collation of your own.
  void SetCaseSensitive(bool value);
  TQzDOMSelectMatchOption GetSelectMatchOption() const override { return FSelectMatchOption; }
  void SetSelectMatchOption(TQzDOMSelectMatchOption option) { FSelectMatchOption = option; }
  /// What an element list does about a name that is missing.
  TQzDOMSelectCheckOption GetSelectCheckOption() const { return FSelectCheckOption; }
  void SetSelectCheckOption(TQzDOMSelectCheckOption option) { FSelectCheckOption = option; }
  /// Whether typed setters write xsi:type and xsi:nil. Loading a root that mentions their namespace switches it on.
  bool GetUseSchemaInstance() const { return FUseSchemaInstance; }
  /// True also declares xsi and xsd on the root, if there is one by then.
  void SetUseSchemaInstance(bool value);

 protected:
  /// Runs at the end of every load that succeeds.
  virtual void DoXMLLoaded() {}
  /// Takes the encoding from the declaration. Raises EEncodingError for a name that is not known.
  void ReCalcEncoding();

  /// Raises EQzDomNotSupported.
  Ref<TQzDOMNode> CreateClone() const override;
  void ChildAdded(TQzDOMNode& child) override;
  void ChildRemoved(TQzDOMNode& child) override;

 private:
  friend class TQzDOMParser;

  void LoadInput(const TQzSAXInput& input, bool trackState);
  std::string DeclaredEncoding() const;
  void AddDeclaration();
  void UpdateDeclaration();

  TQzDOMElement* FRootNode = nullptr;
  TQzXPathCollationClass FCollation = DefaultXPathCollation;
  TQzDOMSelectMatchOption FSelectMatchOption = DefaultSelectMatchOption;
  TQzDOMSelectCheckOption FSelectCheckOption = DefaultSelectCheckOption;
  TQzDOMLoadState FLoadState = lsUninitialized;
  bool FUseSchemaInstance = false;
  TCodePage FCodePage = cpDefault;
  std::string FEncoding;
  std::string FDocumentURI;
};

/// The text, indented. Raises EQzDomSyntax when it cannot be read.
std::string QzFormatXML(std::string_view xml);
inline std::string QzFormatXML(const ByteString& xml) { return QzFormatXML(xml.str()); }

}  // namespace qz
