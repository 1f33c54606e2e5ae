/*
 * Reads XML into a value by handling the events of a SAX reader. FLevel tells each deserializer
 * where it stands: 0 is its own element, 1 a member's, and anything deeper is markup that may be
 * gathered as the member's text. When a member needs a child, the child becomes the reader's
 * content handler, and at the end of its element it hands the events back to its parent. All of
 * them share one TParse, which lives as long as the root's parse. Attributes are replayed as if
 * they were small child elements, so both take the same path.
 */
#include "xml/serialization/XMLDeserializer.h"

#include <array>
#include <exception>

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "xml/sax/Namespaces.h"
#include "xml/sax/XMLReader.h"
#include "xml/serialization/MemberPlan.h"
#include "xml/serialization/ValueText.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

bool IsNil(const IQzSAXAttributes& attributes) {
  for (auto* attribute = attributes.FirstAttribute(); attribute; attribute = attribute->Next) {
    if (attribute->LocalName == "nil" && QzXMLToBool(attribute->Value)) return true;
  }
  return false;
}

// A namespace declaration has no URI, nor has an attribute whose prefix is not declared.
bool IsAboutXML(const TQzSAXXMAttribute& attribute) {
  if (attribute.URI == XMLNamespace::SchemaInstance) return true;  // xsi:type, on nearly every element
  // For "xsi:type" the prefix is "xsi". Without a colon the prefix equals the whole name, which
  // the last condition uses to tell that there is none.
  const std::string_view prefix = attribute.QName.substr(0, attribute.QName.find(':'));
  return SameText(prefix, "xmlns") || attribute.URI.find("www.w3.org") != std::string_view::npos ||
         (attribute.URI.empty() && prefix != attribute.QName && (prefix == "xsi" || prefix == "xml"));
}

}  // namespace

// Lives on the stack of DoDeserialize, and children copy the pointer to it from their parent.
struct TQzXMLDeserializer::TParse {
  TQzSAXXMLReader Reader;
  bool InCDATA = false;

  const TTypeInfo* AnnouncedType(const IQzSAXAttributes& attributes) {
    // The exact comparison comes first because it is cheap and usually succeeds; the one that
    // ignores case is the fallback.
    const auto matches = [](std::string_view a, std::string_view b) {
      return a.size() == b.size() && (SameBytes(a.data(), b.data(), a.size()) || SameText(a, b));
    };
    for (auto* attribute = attributes.FirstAttribute(); attribute; attribute = attribute->Next) {
      if (matches(attribute->LocalName, "type") && matches(attribute->URI, XMLNamespace::SchemaInstance)) {
        return FindSchemaType(attribute->Value);
      }
    }
    return nullptr;
  }

 private:
  // A document names the same few types again and again, and this is far quicker than the registry.
  const TTypeInfo* FindSchemaType(std::string_view name) {
    if (name.empty()) return nullptr;
    // The slot comes from the length, the last and the middle character: "xs:int" gives 42 + 116 +
    // 105 = 263, and 263 % 61 = 19. Names that share a slot replace each other, which costs a new
    // lookup but cannot give a wrong type, as the full name is compared.
    auto& [recent, type] = FRecentTypes[(name.size() * 7 + name.back() + name[name.size() / 2]) % FRecentTypes.size()];
    if (recent.size() != name.size() || !SameBytes(recent.data(), name.data(), name.size())) {
      // The name is stored after the lookup, so a lookup that raises leaves the old pair intact.
      type = FindType(name, tnkSchema);
      recent = name;
    }
    return type;
  }

  std::array<std::pair<std::string, const TTypeInfo*>, 61> FRecentTypes{};
};

QZ_DESCRIBE_CLASS(TQzXMLDeserializer) { t.Name("uQzXMLSerializer.TQzXMLDeserializer"); }
QZ_DESCRIBE_CLASS(TQzXMLXsDeserializer) { t.Name("uQzXMLSerializer.TQzXMLXsDeserializer"); }
QZ_DESCRIBE_CLASS(TQzXMLStringsDeserializer) { t.Name("uQzXMLSerializer.TQzXMLStringsDeserializer"); }
QZ_DESCRIBE_CLASS(TQzXMLComponentDeserializer) { t.Name("uQzXMLSerializer.TQzXMLComponentDeserializer"); }
QZ_DESCRIBE_CLASS(TQzXMLValueDeserializer) { t.Name("uQzXMLSerializer.TQzXMLValueDeserializer"); }

void TQzXMLDeserializer::TJoinedText::Clear() {
  FText.clear();
  FStart = std::string::npos;
}

void TQzXMLDeserializer::DoDeserialize() {
  if (FInstanceTypeInfo && (FInstanceTypeInfo->IsSimpleType() || FInstanceTypeInfo == TypeOf<TValue>())) {
    // A simple root, or a TValue that held a simple value, is written as its bare text.
    std::string text = FStream->ReadToEnd();
    // Markup text counts as bare even when it starts with "<", because there the tags are the
    // value.
    if (!TrimLeft(text).starts_with('<') || FValue.TryGet<QzXMLString>()) return ReadOwnText(text);
    // Goes back by as much as was read, not to the start, since the value may begin in the middle
    // of the stream.
    FStream->Seek(-std::ssize(text), soCurrent);
  }
  TParse parse;
  // The parse is a local variable, so FParse must not outlive this call. Putting back the outer
  // values also lets one parse run inside another.
  const ScopeExit restore = [this, outer = FParse, outerLevel = FLevel] {
    FParse = outer;
    FLevel = outerLevel;
  };
  FParse = &parse;
  FLevel = -1;
  // A derived class may override how members are read, so the shortcut for plain text fields is
  // kept to this exact class.
  FIsOwnClass = ClassInfo() == StaticClassInfo();
  parse.Reader.SetErrorHandler(this);
  // The error and lexical handlers stay with the root for the whole parse. TakeEvents moves just
  // the content handler.
  parse.Reader.SetLexicalHandler(this);
  TakeEvents();
  parse.Reader.ParseStream(*FStream, cpUTF8);
}

bool TQzXMLDeserializer::ResetFormat() {
  if (!FIsOwnClass) return false;  // Known since it became a child.
  FCanDeserialize = desNo;
  // No element has started at the new value's level yet, which its own text is offered under.
  FURI.clear();
  FLocalName.clear();
  FDataType.clear();
  FMemberText.Clear();
  FOwnText.Clear();
  FAnnouncedType = nullptr;
  FTextField = {};
  FCollectsMemberText = FProcessRootChars = FDeserializingAttribs = false;
  return true;
}

void TQzXMLDeserializer::TakeEvents() {
  if (FParse) FParse->Reader.SetContentHandler(this);
}

void TQzXMLDeserializer::SetParent(TQzCustomSerializer* parent) {
  // The casts below rely on this: a parent must itself be an XML deserializer.
  QZ_ASSERT(parent && (parent == FParent || parent->ClassInfo()->InheritsFrom(StaticClassInfo())));
  // A recycled child comes back to the same parent, and its class is the one it was.
  if (parent != FParent) FIsOwnClass = ClassInfo() == StaticClassInfo();
  TQzDeserializer::SetParent(parent);
  // The parent stands at level 1, in the member's element, which is the child's own element and so
  // its level 0. The child does not see that start tag as an event.
  FLevel = static_cast<TQzXMLDeserializer*>(parent)->FLevel - 1;
  FParse = static_cast<TQzXMLDeserializer*>(parent)->FParse;
  TakeEvents();
}

void TQzXMLDeserializer::FatalError(IQzSAXLocator* locator, std::string_view message) {
  // The reader also reports what the deserializers raise, which is to travel on as it is.
  try {
    // Rethrowing sorts the current exception by type. XML and end-of-text errors, or no exception
    // at all, lead to the EParserError with a position; any other returns here.
    if (const auto error = std::current_exception()) std::rethrow_exception(error);
  } catch (const EQzXMLException&) {
  } catch (const EQzTextParserEOF&) {
  } catch (...) {
    return;
  }
  throw EParserError(Format("Line %d, column %d: %s", locator->GetLineNr(), locator->GetColNr(), message));
}

void TQzXMLDeserializer::StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                      const IQzSAXAttributes& attributes) {
  // At level 0 this is the root's own element, which either opens a child for a held value or has
  // its attributes read as members.
  if (++FLevel <= 0) return FLevel == 0 && StartHeldRoot(attributes) ? void() : ReplayAttributes(attributes);
  if (FLevel > 1) return CaptureStartTag(qName, attributes);
  detail::KeepText(FURI, uri);
  FMemberText.Clear();
  // Neither the names nor what xsi:type says can change how a plain field reads its text.
  const bool isPlain = FParse && !FDeserializingAttribs && FIsOwnClass;
  if (isPlain && !(FTextField = FindTextField(localName)).IsEmpty()) {
    FDataType.clear();
    FAnnouncedType = nullptr;
    FCanDeserialize = desYes;
    FCollectsMemberText = true;
    return;
  }
  StartMember(localName, attributes);
}

void TQzXMLDeserializer::StartMember(std::string_view localName, const IQzSAXAttributes& attributes) {
  FCollectsMemberText = false;
  detail::KeepText(FLocalName, localName);
  // ReadClassName looks at these attributes while a child is being created, so they must be set
  // before OpenChild. The pointer is cleared on leaving, as they belong to the event.
  FAttribs = &attributes;
  const ScopeExit forget = [this] { FAttribs = nullptr; };
  // Must precede the calls below, which take the type name and choose the child by it.
  FAnnouncedType = FParse ? FParse->AnnouncedType(attributes) : nullptr;
  FAnnouncedType ? detail::KeepText(FDataType, FAnnouncedType->QualifiedName) : FDataType.clear();
  const bool isElement = InitializeArrayElement(FLocalName);
  FCanDeserialize = isElement ? desYes : CanDeserialize(FURI, FLocalName, FDataType, !FDeserializingAttribs);

  if (TQzXMLDeserializer* child = OpenChild()) {
    if (child->FInstanceTypeInfo && child->FInstanceTypeInfo->PlainType) {
      // A nullable record marked as nil is emptied at once, whatever it held before.
      if (IsNil(attributes)) child->FValue.Assign({});
    } else if (isElement && !child->IsArraySerializer()) {
      child->ReplayAttributes(attributes);
    }
    return;
  }
  // What was written of an interface cannot be read back.
  FCollectsMemberText = FCanDeserialize != desIgnore && !(FMemberTypeInfo && FMemberTypeInfo->Kind == tkInterface);
}

TQzDeserializer* TQzXMLDeserializer::CreateChildDeserializerIfNeeded(std::string_view name) {
  // What a TValue held is written as that type's own element, which only xsi:type tells from a string.
  if (FMemberTypeInfo == TypeOf<TValue>()) {
    if (TValue held = NewAnnouncedValue(FAnnouncedType); !held.IsEmpty()) {
      return CreateHeldValueChild(name, std::move(held));
    }
  }
  auto* child = static_cast<TQzXMLDeserializer*>(TQzDeserializer::CreateChildDeserializerIfNeeded(name));
  // The element needs a child but announces a simple type, so its text is the whole value.
  // ReadOwnText then offers it to the helpers under the announced name.
  if (child && FAnnouncedType && FAnnouncedType->IsSimpleType()) {
    child->FProcessRootChars = true;
    child->FDataType = FDataType;
  }
  return child;
}

// An empty result means that nothing, or a simple type, was announced, and callers carry on in the
// usual way.
TValue TQzXMLDeserializer::NewAnnouncedValue(const TTypeInfo* type) {
  if (!type || type->IsSimpleType()) return {};
  // An array of fixed size and one that grows can share a name, so any array is read as TValues, each as its element
  // names it.
  return type->MainTypeKind() == mtkArray ? TValue(std::vector<TValue>()) : NewHeldValue(*type);
}

bool TQzXMLDeserializer::StartHeldRoot(const IQzSAXAttributes& attributes) {
  if (FParent || FInstanceTypeInfo != TypeOf<TValue>() || !FParse) return false;
  TValue held = NewAnnouncedValue(FParse->AnnouncedType(attributes));
  if (held.IsEmpty()) return false;
  FLevel = 1;  // The root's element stands for a member's, in which the child reads.
  // The member selected is the value stored inside the root, not the local one, so what the child
  // reads ends up in the result.
  SelectMember(FValue.Get<TValue>() = std::move(held));
  FCanDeserialize = desYes;
  auto* child = static_cast<TQzXMLDeserializer*>(TQzDeserializer::CreateChildDeserializerIfNeeded(FName));
  if (child && !child->IsArraySerializer()) child->ReplayAttributes(attributes);
  return true;
}

void TQzXMLDeserializer::CaptureStartTag(std::string_view qName, const IQzSAXAttributes& attributes) {
  if (FMemberTypeInfo && !FMemberTypeInfo->IsSimpleType()) FCollectsMemberText = false;  // An object that stays nil.
  if (!FCollectsMemberText) return;
  // Rebuilds the start tag as text. EndElement adds the closing tag, so "<b/>" is gathered as
  // "<b></b>".
  std::string tag = "<" + std::string(qName);
  for (auto* attribute = attributes.FirstAttribute(); attribute; attribute = attribute->Next) {
    // Values are put in double quotes here, so a double quote inside one has to be escaped or it
    // would end the attribute early.
    tag += Format(" %s=\"%s\"", attribute->QName, ReplaceAll(attribute->Value, "\"", "&quot;"));
  }
  FMemberText.Add(tag + ">");
}

// Reads <item id="5"> as if it were <item><id>5</id></item>.
void TQzXMLDeserializer::ReplayAttributes(const IQzSAXAttributes& attributes) {
  if (IsArraySerializer() || FCHelper) return;  // These would take any attribute for an element.
  FDeserializingAttribs = true;
  const ScopeExit finish = [this] { FDeserializingAttribs = false; };
  const int level = FLevel;
  for (auto* attribute = attributes.FirstAttribute(); attribute; attribute = attribute->Next) {
    if (IsAboutXML(*attribute)) continue;
    try {
      Replay(attribute->URI, attribute->LocalName, attribute->QName, attribute->Value);
    } catch (const EQzSerializeException&) {
      // The failure may have left a child holding the events and the level raised. All three steps
      // are needed before the next attribute, which is still read.
      TakeEvents();
      AbandonChildren();
      FLevel = level;
    }
  }
}

// Reads a text as if it stood in an element of that name.
void TQzXMLDeserializer::Replay(std::string_view uri, std::string_view localName, std::string_view qName,
                                std::string_view text) {
  StartElement(uri, localName, qName, TQzSAXXMAttributes());
  // The start may have opened a child, which must then receive the text and the end so that it
  // finishes and hands the events back.
  TQzXMLDeserializer* handler = OpenChild() ? OpenChild() : this;
  if (!text.empty()) handler->Characters(text);
  handler->EndElement(uri, localName, qName);
}

void TQzXMLDeserializer::StartCDATA() {
  // The reader tells the root, but the flag sits in the shared parse, where whichever child
  // receives the text can see it.
  if (FParse) FParse->InCDATA = true;
}

void TQzXMLDeserializer::EndCDATA() {
  if (FParse) FParse->InCDATA = false;
}

bool TQzXMLDeserializer::MemberIsMarkup() const { return FMemberTypeInfo == TypeOf<QzXMLString>(); }

void TQzXMLDeserializer::Characters(std::string_view text) {
  if (FLevel > 0 && !FCollectsMemberText) return;
  TJoinedText& joined = FLevel > 0 ? FMemberText : FOwnText;
  if (!FParse || !FParse->InCDATA) return joined.Add(text);
  // The joined text is decoded as a whole, which must leave this piece as it is.
  joined.Add(FLevel > 0 && MemberIsMarkup() ? Format("<![CDATA[%s]]>", text) : ReplaceAll(text, "&", "&amp;"));
}

void TQzXMLDeserializer::IgnorableWhitespace(std::string_view whiteSpace) {
  if (FLevel > 0 && FCollectsMemberText) FMemberText.AddBlank(whiteSpace);
  // Blanks ahead of an element's own text, such as indentation, are dropped; those after its first
  // text are kept.
  if (FLevel == 0 && !FOwnText.IsBlank()) FOwnText.AddBlank(whiteSpace);
}

void TQzXMLDeserializer::EndElement(std::string_view, std::string_view, std::string_view qName) {
  if (FLevel > 1) {
    if (FCollectsMemberText) FMemberText.Add("</" + std::string(qName) + ">");
  } else if (FLevel == 1) {
    // The field is taken out as it is read, so it cannot be applied to the next member.
    const TValueRef field = std::exchange(FTextField, {});
    if (!std::exchange(FCollectsMemberText, false)) {
    } else if (field.IsEmpty()) {
      // The blank flag is passed on because subclasses differ: a string list keeps a blank item,
      // the base method skips it. A plain text field below keeps its value.
      ReadMemberText(FMemberText.Get(), FMemberText.IsBlank());
    } else if (!FMemberText.IsBlank()) {
      ValueToVariable(*FMemberTypeInfo, field, FMemberText.Get());
    }
  } else if (!FOwnText.IsBlank()) {
    // Moved out first, because ReadOwnText can come back into this method through Replay.
    const TJoinedText text = std::exchange(FOwnText, {});
    ReadOwnText(text.Get());
  }
  if (--FLevel >= 0 || IsParsing() || !FParent) return;

  DeserializeEndType();
  auto& parent = *static_cast<TQzXMLDeserializer*>(FParent);
  parent.TakeEvents();
  // The parent does not receive this end event, so its level is lowered from here, from 1 to 0.
  --parent.FLevel;
}

void TQzXMLDeserializer::ReadMemberText(std::string_view text, bool isBlank) {
  if (!isBlank) DeserializeValue(FURI, FLocalName, text, FDataType);
}

void TQzXMLDeserializer::ReadOwnText(std::string_view text) {
  if (!FInstanceTypeInfo) return;
  if (FInstanceTypeInfo->IsSimpleType()) {
    SelectMember(FValue);
    return DeserializeValue(FURI, FLocalName, text, FDataType);
  }
  ClearMember();
  // If the plan names a member for the element's text, the text is read as that member's own
  // element would be.
  if (const TRttiProperty* member = GetPlan().NodeValue) return Replay(FURI, member->Name, member->Name, text);
  // The flag holds for one text and is cleared as it is read.
  const bool isWholeValue = std::exchange(FProcessRootChars, false);
  const bool handled =
      OfferToHelpers(FURI, FLocalName, text, isWholeValue ? FDataType : FInstanceTypeInfo->QualifiedName);
  if (handled || !isWholeValue) return;
  // As a last resort, text that decodes to markup is parsed as a document of its own.
  if (const std::string xml = ValueToStr(text); xml.starts_with('<')) DeserializeText(xml);
}

std::string TQzXMLDeserializer::ValueToStr(std::string_view value) {
  return MemberIsMarkup() ? std::string(value) : QzXMLToStr(value);
}

bool TQzXMLDeserializer::ReadClassName(std::string& name) {
  name.clear();
  if (!FAttribs) return false;
  // Nil answers true with an empty name, which differs from false, where no type is given.
  if (IsNil(*FAttribs)) return true;
  bool found = false;
  for (auto* attribute = FAttribs->FirstAttribute(); attribute; attribute = attribute->Next) {
    if (attribute->LocalName != "type") continue;
    name = attribute->Value;
    found = true;
  }
  return found;
}

std::string TQzXMLDeserializer::ReadClassName(TQzTextParser& parser) {
  const std::string_view text = parser.Rest();
  // Without "xsi:type" the search starts at npos and finds nothing. Otherwise the name runs to the
  // next quote of the same kind, so an apostrophe may occur inside double quotes.
  const size_t quote = text.find_first_of("\"'", text.find("xsi:type"));
  if (quote == text.npos) return {};
  return std::string(text.substr(quote + 1, text.find(text[quote], quote + 1) - quote - 1));
}

TQzCanDeserialize TQzXMLXsDeserializer::CanDeserialize(std::string&, std::string&, std::string&, bool) {
  detail::RequirePlainType(FInstanceTypeInfo);
  // Emptied before any text is read, so an element without text leaves the value null.
  FValue.Assign({});
  SelectMember(FValue);
  return desYes;
}

void TQzXMLStringsDeserializer::DeserializeStartType() {
  TQzXMLDeserializer::DeserializeStartType();
  // What is read replaces the lines that the list already had.
  GetInstance<TStrings>().Clear();
}

TQzCanDeserialize TQzXMLStringsDeserializer::CanDeserialize(std::string&, std::string& name, std::string&, bool) {
  return SameText(name, "item") ? desYes : desNo;
}

void TQzXMLStringsDeserializer::ReadMemberText(std::string_view text, bool) {
  // The blank flag is ignored, so an empty item still adds a line and the later lines keep their
  // positions.
  if (FCanDeserialize == desYes) GetInstance<TStrings>().Add(ValueToStr(text));
}

// Text found directly in the element is stored as a decoded string.
void TQzXMLValueDeserializer::ReadOwnText(std::string_view text) { FValue.Get<TValue>() = ValueToStr(text); }

}  // namespace qz
