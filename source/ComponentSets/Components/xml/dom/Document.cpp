/*
 * Loads pass through LoadInput, which runs the inherited Load, takes the encoding from the
 * declaration and then calls DoXMLLoaded. The XML declaration is an ordinary processing
 * instruction among the children, so FEncoding is a second record of what it says, and the setters
 * here keep the two in step. FRootNode is a plain pointer into the child list, maintained by
 * ChildAdded and ChildRemoved. Saving goes by the encoding's name, not by FCodePage.
 */
#include "xml/dom/Document.h"

#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"
#include "common/uQzStringUtils.h"
#include "xml/dom/JSONWriter.h"
#include "xml/sax/Input.h"
#include "xml/sax/Namespaces.h"
#include "xml/sax/XMLParser.h"

namespace qz {
namespace {

constexpr std::string_view DeclarationTarget = "xml";

TCodePage DetectCodePage(std::string_view bytes) {
  // The byte after "<?xml" must be a space or control character, or "<?xml-stylesheet" would pass
  // for a declaration. The cast keeps bytes from 0x80 up from comparing as negative.
  const bool declared = StartsText(bytes, "<?xml") && bytes.size() > 5 && static_cast<uint8_t>(bytes[5]) <= ' ';
  return declared ? QzDeclaredCodePage(bytes.substr(0, bytes.find('>'))) : cpUTF8;
}

}  // namespace

Ref<TQzDOMDocument> TQzDOMDocument::CreateFromXML(std::string_view xml) {
  auto document = Create();
  document->LoadFromXML(xml);
  return document;
}

Ref<TQzDOMDocument> TQzDOMDocument::CreateFromJSON(std::string_view json) {
  auto document = Create();
  // Without state tracking, a document made from JSON still reports lsUninitialized.
  document->LoadInput({json, cpUTF8}, false);
  return document;
}

Ref<TQzDOMDocument> TQzDOMDocument::CreateFromStream(TStream& stream, TCodePage codePage) {
  auto document = Create();
  document->LoadFromStream(stream, codePage);
  return document;
}

Ref<TQzDOMDocument> TQzDOMDocument::CreateFromFile(std::string_view fileName, TFileMode mode) {
  auto document = Create();
  document->LoadFromFile(fileName, mode);
  return document;
}

TQzDOMElement* TQzDOMDocument::CreateRootNode(std::string_view tagName) {
  if (FRootNode) throw EQzDomException("This DOM document already contains a rootnode!");
  AppendChild(MakeRef<TQzDOMElement>(tagName).get());
  // FRootNode was null above, so ChildAdded has just set it to the new element.
  return FRootNode;
}

TQzDOMElement* TQzDOMDocument::CreateRootNode(std::string_view namespaceURI, std::string_view qualifiedName) {
  // The qualified call bypasses virtual dispatch, so an override of the other CreateRootNode does
  // not run here.
  TQzDOMElement* const root = TQzDOMDocument::CreateRootNode(qualifiedName);
  root->SetAttribute(root->GetPrefix().empty() ? "xmlns" : JoinQualifiedName("xmlns", root->GetPrefix()), namespaceURI);
  return root;
}

TQzDOMComment* TQzDOMDocument::AddComment(std::string_view comment) {
  const auto node = MakeRef<TQzDOMComment>();
  node->SetNodeValue(comment);
  AppendChild(node.get());
  return node.get();
}

void TQzDOMDocument::ChildAdded(TQzDOMNode& child) {
  // A comment or instruction leaves the root null, and a later element does not displace an
  // existing root, even if it is inserted before it.
  if (!FRootNode) FRootNode = AsElement(&child);
}

void TQzDOMDocument::ChildRemoved(TQzDOMNode& child) {
  if (&child != FRootNode) return;
  FRootNode = nullptr;
  // The successor is the first remaining element in document order. Skipping the child itself
  // gives the same result whether or not it is still linked at this point.
  for (TQzDOMNode* node = FirstChild(); node && !FRootNode; node = node->NextSibling()) {
    if (node != &child) FRootNode = AsElement(node);
  }
}

Ref<TQzDOMNode> TQzDOMDocument::CreateClone() const {
  throw EQzDomNotSupported("It is not possible to clone a TQzDOMDocument using the CloneNode method!");
}

TQzDOMProcessingInstruction* TQzDOMDocument::FindProcessingInstruction(std::string_view target) const {
  for (TQzDOMNode* child : EachChild()) {
    if (child->GetNodeType() == ntProcessingInstruction && SameText(child->GetQualifiedName(), target)) {
      return static_cast<TQzDOMProcessingInstruction*>(child);
    }
  }
  return nullptr;
}

std::string TQzDOMDocument::GetProcessingInstruction(std::string_view target) const {
  const auto* instruction = FindProcessingInstruction(target);
  if (!instruction) throw EQzDomNotFound(Format("There is no processinginstruction \"%s\"!", target));
  return instruction->GetData();
}

void TQzDOMDocument::SetProcessingInstruction(std::string_view target, std::string_view data) {
  // The instruction's constructor stores its data unchecked, so the check has to come before the
  // branch that creates one.
  CheckCharacters(data, false);
  if (auto* existing = FindProcessingInstruction(target)) {
    existing->SetData(data);
  } else {
    TQzDOMNode* const declaration = FindProcessingInstruction(DeclarationTarget);
    AddChild(MakeRef<TQzDOMProcessingInstruction>(target, data).get(), declaration, declaration ? rdpAfter : rdpFirst);
  }
  if (SameText(target, DeclarationTarget)) ReCalcEncoding();
}

void TQzDOMDocument::LoadInput(const TQzSAXInput& input, bool trackState) {
  // Holds a reference so that the document outlives whatever the load or DoXMLLoaded releases.
  const Ref<TQzDOMNode> self = this;
  {
    if (trackState) FLoadState = lsLoading;
    // Runs when Load raises too, so a failed load also ends in lsLoaded. The enclosing block ends
    // before DoXMLLoaded, which therefore sees the final state.
    const ScopeExit finish = [&] {
      if (trackState) FLoadState = lsLoaded;
    };
    Load(input);
  }
  // The text was read all the same, so a name that is not known is no reason to fail now.
  FEncoding = DeclaredEncoding();
  if (!FindCodePage(FEncoding)) FEncoding.clear();
  DoXMLLoaded();
}

void TQzDOMDocument::LoadFromXML(std::string_view xml) {
  const Ref<TQzDOMNode> self = this;  // The content may have been all that kept the document alive.
  Clear();
  // An empty text stops after Clear: the load state and encoding stay as they were, and
  // DoXMLLoaded does not run.
  if (!xml.empty()) LoadInput({xml, cpUTF8}, true);
}

void TQzDOMDocument::LoadFromXML(const ByteString& xml) {
  const Ref<TQzDOMNode> self = this;
  Clear();
  LoadInput({xml.str(), cpDefault}, true);
}

void TQzDOMDocument::LoadFromStream(TStream& stream) {
  // Declared before the input so that it outlives it, since the text to be read may lie in this
  // buffer.
  std::string storage;
  TQzSAXInput input(QzReadRest(stream, storage), cpDefault);
  // The declaration is consulted only if the code page is still open once the input has been
  // constructed.
  if (input.CodePage == cpDefault) input.CodePage = DetectCodePage(input.Rest);
  LoadInput(input, true);
}

void TQzDOMDocument::LoadFromStream(TStream& stream, TCodePage codePage) {
  std::string storage;
  LoadInput({QzReadRest(stream, storage), codePage}, false);
}

void TQzDOMDocument::LoadXML(std::string_view fileName, TFileMode mode) {
  TFileStream file(fileName, mode);
  // Calls the virtual overload, so a class that overrides LoadFromStream also governs loading from
  // files.
  LoadFromStream(file);
}

void TQzDOMDocument::LoadFromFile(std::string_view fileName, TFileMode mode) {
  LoadXML(fileName, mode);
  // Set last, so a load that raises keeps the previous URI.
  FDocumentURI = fileName;
}

void TQzDOMDocument::SaveToStream(TStream& stream, bool formatted, bool writeBOM) const {
  // FCodePage would not do here: a load updates FEncoding and leaves the code page alone.
  SaveToStream(stream, QzCodePage(GetEncoding()), formatted, writeBOM);
}

void TQzDOMDocument::SaveToStream(TStream& stream, TCodePage codePage, bool formatted, bool writeBOM) const {
  if (writeBOM) stream.WriteBuffer(ByteOrderMark(codePage));
  SaveToStream(stream, codePage, formatted);
}

void TQzDOMDocument::SaveToFile(std::string_view fileName, bool formatted, bool writeBOM) const {
  // The whole text is produced in memory first, so an error while writing the nodes comes before
  // the file is touched.
  TMemoryStream content;
  SaveToStream(content, formatted, writeBOM);
  content.SaveToFile(fileName);
}

void TQzDOMDocument::SaveToJSONStream(TStream& stream, bool formatted, bool writeBOM) const {
  if (writeBOM) stream.WriteBuffer(cQzUTF8);
  SaveToJSONStream(stream, cpUTF8, formatted);
}

std::string TQzDOMDocument::GetAsFormattedJSON() const { return TQzDOMJSONWriter(true).Write(*this).Take(); }

std::string TQzDOMDocument::DeclaredEncoding() const {
  const auto* declaration = FindProcessingInstruction(DeclarationTarget);
  return declaration ? LowerCase(QzDeclaredEncoding(declaration->GetData()).value_or("")) : "";
}

void TQzDOMDocument::ReCalcEncoding() {
  FEncoding = DeclaredEncoding();
  // Called only for its exception on an unknown name; the result is not needed.
  QzCodePage(GetEncoding());
}

void TQzDOMDocument::UpdateDeclaration() {
  auto* const declaration = FindProcessingInstruction(DeclarationTarget);
  if (!declaration) return;
  // A local copy, because the name found below is a view into it and its distance from the start
  // is the place to replace.
  std::string data = declaration->GetData();
  if (const auto old = QzDeclaredEncoding(data)) {
    data.replace(old->data() - data.data(), old->size(), FEncoding);
  } else {
    // XML wants the encoding before "standalone".
    const size_t at = std::min(FindText(data, "standalone"), data.size());
    // With version="1.0" standalone="yes", at is 14 and the encoding lands between the two.
    // Without "standalone" the tail is empty, and Trim removes the space left at the end.
    data = Format("%s encoding=\"%s\" %s", TrimRight(data.substr(0, at)), FEncoding, data.substr(at));
  }
  declaration->SetData(Trim(data));
}

void TQzDOMDocument::SetEncoding(std::string_view name) {
  const auto codePage = name.empty() ? cpUTF8 : FindCodePage(name);
  // Raised before any member changes, so an unknown name leaves the document as it was.
  if (!codePage) throw EQzDomNotSupported(Format("The specified encoding (%s) is not supported!", name));
  FCodePage = *codePage;
  FEncoding = name.empty() ? "UTF-8" : name;
  // AddDeclaration does nothing if there is a declaration and otherwise writes only the version.
  // UpdateDeclaration then fills in FEncoding, which must be set by now.
  AddDeclaration();
  UpdateDeclaration();
}

void TQzDOMDocument::AddDeclaration() {
  if (FindProcessingInstruction(DeclarationTarget)) return;
  AddChild(MakeRef<TQzDOMProcessingInstruction>(DeclarationTarget, "version=\"1.0\"").get(), nullptr, rdpFirst);
}

void TQzDOMDocument::SetCodePage(TCodePage codePage) {
  FEncoding = QzCodePage(codePage);
  FCodePage = codePage;
  // A declaration that already names this code page, or names none while it is UTF-8, stays as it is. Without one a
  // reader takes the text for UTF-8, unless its bytes show UTF-16.
  const auto* declaration = FindProcessingInstruction(DeclarationTarget);
  const auto declared = declaration ? QzDeclaredEncoding(declaration->GetData()) : std::nullopt;
  const bool evident = IsUtf8(codePage) || codePage == cpUTF16 || codePage == cpUTF16BE;
  // A declared name that is unknown matches no code page and so is rewritten. With no declaration,
  // a code page such as windows-1252 is not evident and gets one.
  if (declared ? FindCodePage(*declared) == codePage : evident) return;
  AddDeclaration();
  UpdateDeclaration();
}

void TQzDOMDocument::SetCollation(TQzXPathCollationClass collation) {
  QZ_ASSERT(collation);
  FCollation = collation;
}

void TQzDOMDocument::SetCaseSensitive(bool value) {
  if (!value) {
    // False replaces a custom collation as well, while true changes only one that ignores case.
    FCollation = TQzXPathCollationASCIICI::Class();
  } else if (!GetCaseSensitive()) {
    FCollation = TQzXPathCollationCodepoint::Class();
  }
}

void TQzDOMDocument::SetUseSchemaInstance(bool value) {
  FUseSchemaInstance = value;
  // Switching off leaves existing namespace declarations in place.
  if (!value || !FRootNode) return;
  for (const auto& [name, uri] :
       {std::pair("xmlns:xsi", XMLNamespace::SchemaInstance), {"xmlns:xsd", XMLNamespace::Schema}}) {
    // Looked up by URI, so a namespace already bound to another prefix is not declared twice.
    if (!FRootNode->FindNamespace(uri)) FRootNode->SetAttribute(name, uri);
  }
}

std::string QzFormatXML(std::string_view xml) { return TQzDOMDocument::CreateFromXML(xml)->GetFormattedXML(); }

}  // namespace qz
