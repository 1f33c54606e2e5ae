/*
 * Turns a DOM element, document or attribute into JSON text that grows in FText. Elements become
 * members named by their local name, and their data attributes become string members named after
 * element and attribute. WriteMember drives the work from a stack of open objects and arrays:
 * StartObject and StartArray write the opening bracket and push a frame, and the loop writes the
 * frame's entries and then closes it. Commas between items depend on a flag in each frame. Take
 * hands out the result, escaping what the code page cannot hold.
 */
#include "xml/dom/JSONWriter.h"

#include <unordered_map>
#include <unordered_set>

#include "Platform/rtl/rtti/TypeInfo.h"
#include "xml/dom/Repertoire.h"
#include "xml/json/Escape.h"
#include "xml/json/TypedValues.h"
#include "xml/sax/Namespaces.h"
#include "xml/utils/Numbers.h"

namespace qz {
namespace {

using TGroups = std::vector<std::vector<const TQzDOMElement*>>;

// The child elements by local name, in the order in which the names first appear.
TGroups GroupChildren(const TQzDOMElement& element) {
  TGroups groups;
  std::unordered_map<std::string_view, size_t> indexes;
  for (TQzDOMNode* child : element.EachChild()) {
    if (!AsElement(child)) continue;
    // Children a, b, a give a the index 0 and b the index 1, hence the groups {a, a} and {b}.
    // Prefixes play no part, so x:a and y:a fall together.
    const auto [entry, isNew] = indexes.try_emplace(child->GetLocalName(), groups.size());
    if (isNew) groups.emplace_back();
    groups[entry->second].push_back(AsElement(child));
  }
  return groups;
}

std::string MemberName(std::string_view name) { return ReplaceAll(name, ".", "_"); }

// Declarations and schema attributes describe the element rather than hold data. The type and nil
// marks take effect in WriteScalar instead.
bool IsData(const TQzDOMAttribute& attribute) {
  if (attribute.IsNamespace()) return false;
  const std::string uri = attribute.GetNamespaceURI();
  return !SameText(uri, XMLNamespace::SchemaInstance) && !SameText(uri, XMLNamespace::Schema);
}

// Each child element in a group of its own.
TGroups Singly(const TQzDOMElement& element) {
  TGroups groups;
  for (const TQzDOMElement* child = element.FirstElement(); child; child = child->NextElement()) {
    groups.push_back({child});
  }
  return groups;
}

// Names the members for an element's attributes so that they stay clear of those for its children.
class AttributeNamer {
 public:
  explicit AttributeNamer(const TQzDOMElement* owner) : FOwner(owner) {
    if (!owner || !owner->HasAttributes()) return;
    for (TQzDOMNode* child : owner->EachChild()) {
      const std::string_view name = child->GetLocalName();
      if (AsElement(child) && name.find('_') != name.npos) FTaken.insert(Key(name));
    }
  }

  // Attribute "id" of "item" becomes "item_id"; if that name is among those taken, underscores are
  // put in front until it is free, here "_item_id". Without an owner the name is "_id".
  std::string operator()(const TQzDOMAttribute& attribute) const {
    std::string name =
        MemberName(std::string(FOwner ? FOwner->GetLocalName() : "").append("_").append(attribute.GetLocalName()));
    while (!FTaken.empty() && FTaken.contains(Key(name))) name.insert(0, "_");
    return name;
  }

 private:
  // Relies on an owner being there. Without one FTaken stays empty, and the naming loop stops
  // before it calls this.
  std::string Key(std::string_view name) const {
    return FOwner->GetCaseSensitive() ? std::string(name) : UnicodeLowerCase(name);
  }

  const TQzDOMElement* FOwner;
  std::unordered_set<std::string> FTaken;
};

// Consumes the view piece by piece by the strict JSON grammar and accepts if nothing is left.
// "-0.5e+3" passes; "007" fails, since after the first 0 the rest "07" fits no further part. "+5"
// and ".5" fail at the start, though XML numbers may look so.
bool IsJSONNumber(std::string_view text) {
  const auto skipOneOf = [&](std::string_view characters) {
    const bool found = !text.empty() && characters.find(text.front()) != characters.npos;
    text.remove_prefix(found);
    return found;
  };
  const auto skipDigits = [&] {
    // With digits to the very end the search returns npos, which is cut to the length.
    const size_t count = std::min(text.find_first_not_of("0123456789"), text.size());
    text.remove_prefix(count);
    return count > 0;
  };
  skipOneOf("-");
  if (!skipOneOf("0") && !skipDigits()) return false;
  if (skipOneOf(".") && !skipDigits()) return false;
  // The sign is optional, but digits must follow it.
  if (skipOneOf("eE") && (skipOneOf("+-"), !skipDigits())) return false;
  return text.empty();
}

}  // namespace

TQzDOMJSONWriter& TQzDOMJSONWriter::Write(const TQzDOMNode& node) {
  if (node.GetNodeType() != ntElement && node.GetNodeType() != ntDocument) return WriteMembers(node);
  FText += '{';
  // The length shows afterwards whether any member was written, so that an empty document gives
  // "{}" without a line break.
  const size_t empty = FText.size();
  WriteMembers(node);
  if (FText.size() > empty) NewLine(0);
  FText += '}';
  return *this;
}

TQzDOMJSONWriter& TQzDOMJSONWriter::WriteMembers(const TQzDOMNode& node) {
  bool first = true;
  const auto write = [&](const TQzDOMNode& element) {
    StartItem(first, 1);
    WriteMember(static_cast<const TQzDOMElement&>(element), 1);
  };
  if (node.GetNodeType() == ntElement) {
    write(node);
  } else if (node.GetNodeType() == ntDocument) {
    // Comments and other nodes beside the root element are passed over.
    for (TQzDOMNode* child : node.EachChild()) {
      if (AsElement(child)) write(*child);
    }
  } else if (node.GetNodeType() == ntAttribute && IsData(static_cast<const TQzDOMAttribute&>(node))) {
    if (FFormatted) FText += "  ";
    // The parent is consulted so that the name comes out as it would within the whole element.
    WriteName(AttributeNamer(AsElement(node.ParentNode()))(static_cast<const TQzDOMAttribute&>(node)));
    QzAppendJSONString(FText, node.GetNodeValue());
  }
  return *this;
}

std::string TQzDOMJSONWriter::Take(TCodePage codePage) {
  std::string text;
  // Whatever lies beyond U+00FF has been escaped already, and only strings hold more than ASCII.
  TQzRepertoire(codePage).Append(text, FText, [&](char32_t c) { text += Format("\\u%04X", uint32_t{c}); });
  return text;
}

// Objects and arrays that are open stand on a stack rather than on frames, which a deep tree would run out of.
void TQzDOMJSONWriter::WriteMember(const TQzDOMElement& element, size_t level) {
  std::vector<TOpen> open;
  StartMember(element, level, open);
  while (!open.empty()) {
    TOpen& innermost = open.back();
    // All entries are written, so the bracket goes back to the level of the item that opened it.
    if (innermost.Next == innermost.Entries.size()) {
      NewLine(innermost.Level);
      FText += innermost.IsArray ? ']' : '}';
      open.pop_back();
      continue;
    }
    // Copies, since what follows may move the frame.
    const TElements entry = innermost.Entries[innermost.Next++];
    const size_t inner = innermost.Level + 1;
    const bool isArray = innermost.IsArray;
    StartItem(innermost.First, inner);
    // Array items have no name of their own. An object inside an array is started with `grouped`
    // false, which gives each child a member of its own instead of gathering equal names.
    if (isArray) {
      entry.front()->HasChildElements() ? StartObject(*entry.front(), inner, false, open) : WriteScalar(*entry.front());
    } else if (entry.size() == 1) {
      StartMember(*entry.front(), inner, open);
    } else {
      StartArray(entry, inner, open);
    }
  }
}

void TQzDOMJSONWriter::StartMember(const TQzDOMElement& element, size_t level, std::vector<TOpen>& open) {
  WriteName(MemberName(element.GetLocalName()));
  // Pushes a frame and leaves the rest to the loop in WriteMember; a simple value is finished here
  // without a frame.
  if (element.HasChildElements()) return StartObject(element, level, true, open);

  // A simple value has no room for attributes, so they follow it.
  WriteScalar(element);
  const AttributeNamer nameOf(&element);
  for (const TQzDOMAttribute* attribute : element.EachAttribute()) {
    if (!IsData(*attribute)) continue;
    FText += ", ";
    NewLine(level);
    WriteName(nameOf(*attribute));
    QzAppendJSONString(FText, attribute->GetNodeValue());
  }
}

void TQzDOMJSONWriter::StartObject(const TQzDOMElement& element, size_t level, bool grouped, std::vector<TOpen>& open) {
  FText += '{';
  // The First flag set by the attributes travels with the frame, so the first child element after
  // them gets its comma.
  TOpen object{.Level = level};
  const AttributeNamer nameOf(&element);
  for (const TQzDOMAttribute* attribute : element.EachAttribute()) {
    if (!IsData(*attribute)) continue;
    StartItem(object.First, level + 1);
    WriteName(nameOf(*attribute));
    QzAppendJSONString(FText, attribute->GetNodeValue());
  }
  object.Groups = grouped ? GroupChildren(element) : Singly(element);
  // The entries are views into Groups, so Groups must not change from here on, and the frame is
  // moved, not copied, to keep them valid.
  object.Entries.assign(object.Groups.begin(), object.Groups.end());
  open.push_back(std::move(object));
}

void TQzDOMJSONWriter::StartArray(TElements items, size_t level, std::vector<TOpen>& open) {
  WriteName(items.front()->GetLocalName());
  FText += '[';
  TOpen array{.Level = level, .IsArray = true};
  // The loop variable must be a reference: each entry is a view of one pointer in the storage
  // behind `items`, which belongs to the parent frame lower on the stack. The address of a copy
  // would be dead after the loop step.
  for (const TQzDOMElement* const& item : items) array.Entries.emplace_back(&item, 1);
  open.push_back(std::move(array));
}

void TQzDOMJSONWriter::WriteScalar(const TQzDOMElement& element) {
  const TTypeInfo* type = element.IsNil() ? nullptr : element.GetSchemaType();
  const bool isNamed = type && (type->TypeKind == qtkEnumeration || type->TypeKind == qtkSet);
  const TQzMainTypeKind kind = type ? type->MainTypeKind() : mtkString;
  // Enumerations and sets are excluded, whatever their main kind, because they are written by name
  // through GetAsValue.
  const bool isNumber = !isNamed && (kind == mtkInteger || kind == mtkFloat);
  const std::string text = element.GetNodeValue();

  // Comes before the test for missing text, since such a value may stand in an attribute of an
  // element without text.
  if (isNamed) {
    const TValue value = element.GetAsValue();
    FText += value.IsEmpty() ? "null" : QzValToJSON(value);
  } else if (element.IsNil() || !element.HasCharacterData() || (isNumber && text.empty())) {
    FText += "null";
  } else if (kind == mtkBoolean) {
    // Read and written anew, so that the spellings XML allows end in one form.
    FText += QzBoolToXML(QzXMLToBool(text));
  } else if (isNumber && IsJSONNumber(Trim(text))) {
    FText += Trim(text);
  } else {
    QzAppendJSONString(FText, text);
  }
}

void TQzDOMJSONWriter::WriteName(std::string_view name) {
  QzAppendJSONString(FText, name);
  FText += ": ";
}

void TQzDOMJSONWriter::NewLine(size_t level) {
  // Two spaces a level, so level 2 is indented by four; unformatted output gets nothing.
  if (FFormatted) FText.append(sLineBreak).append(2 * level, ' ');
}

void TQzDOMJSONWriter::StartItem(bool& first, size_t level) {
  // Takes the flag by reference and clears it: the first call writes no comma, later calls with
  // the same flag do.
  if (!std::exchange(first, false)) FText += ',';
  NewLine(level);
}

}  // namespace qz
