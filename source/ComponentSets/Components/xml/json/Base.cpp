/*
 * Holds what all JSON nodes share: loading and saving, path selection, and the freeing of trees. A
 * load connects a reader to a handler that builds into the target node, while a save collects the
 * whole text in a string first. Children are owned through FOwner without a reference count, so
 * freeing a tree goes through a Sweep, which spares the nodes that someone outside still holds.
 * Accessors that a class does not override raise an exception that names the class and the method.
 */
#include "xml/json/Base.h"

#include <utility>

#include "Platform/rtl/rtti/Value.h"
#include "common/uQzStreams.h"
#include "xml/json/Array.h"
#include "xml/json/Document.h"
#include "xml/json/FormReader.h"
#include "xml/json/Handler.h"
#include "xml/json/Messages.h"
#include "xml/json/Object.h"
#include "xml/json/Path.h"
#include "xml/json/SimpleType.h"

namespace qz {
namespace {

// The handler takes both the content and the errors of one parse. `parse` chooses the source, so
// texts and streams share this setup.
void Load(TQzJSONBase& target, bool isUrlFormEncoded, const auto& parse) {
  const auto reader = QzCreateJSONReader(isUrlFormEncoded);
  const auto handler = MakeRef<TQzJSONHandler>(reader.get(), &target);
  reader->SetContentHandler(handler);
  reader->SetErrorHandler(handler);
  parse(*reader);
}

TQzJSONNodeList Select(TQzJSONBase& from, std::string_view path, TQzJDOCSelectOptions options) {
  return jsonpath::Path(path, options).Select(from);
}

TQzJDOCSelectOptions RaiseIf(bool raise) { return raise ? TQzJDOCSelectOptions{jsoRaise} : TQzJDOCSelectOptions{}; }

}  // namespace

// A node deleted while it still hangs in a tree takes itself out of its parent's list. A Sweep
// clears FOwner beforehand, so this step is skipped there.
TQzJSONBase::~TQzJSONBase() {
  if (FOwner) FOwner->RemoveObject(this);
}

// A destroying delete gets the node before its destructor has run, so FInArena can still be read
// to tell how its memory is given back. Running the destructor is then up to this operator's side,
// not the delete expression.
void TQzJSONBase::operator delete(TQzJSONBase* node, std::destroying_delete_t) noexcept {
  TArena::Delete(node, node->FInArena);
}

// Climbs to the topmost node, which takes as many steps as the node is deep. A tree that has no
// document at its top raises EInvalidCast.
TQzJSONDocument* TQzJSONBase::GetDocument() {
  TQzJSONBase* top = this;
  while (top->FOwner) top = top->FOwner;
  if (auto* document = dynamic_cast<TQzJSONDocument*>(top)) return document;
  throw EInvalidCast("Invalid class typecast");
}

TQzJSONBase* TQzJSONBase::CreateChild(TQzJSONDataType valueType) {
  if (valueType == jdtObject) return new TQzJSONObject(this);
  if (valueType == jdtArray) return new TQzJSONArray(this);
  // Every other type becomes a simple value, and `valueType` is not passed on: a caller that needs
  // the type sets it itself, as TQzJSONArray::AddValue does by making its simple values directly.
  return new TQzJSONSimpleType(this);
}

// Does nothing for a node without an owner. The parent must let go first, since FreeChild no
// longer treats FOwner as the parent but clears it or uses it as a link.
void TQzJSONBase::FreeObject() {
  if (!FOwner) return;
  FOwner->RemoveObject(this);
  FreeChild(this);
}

void TQzJSONBase::FreeChild(TQzJSONBase* child) { Sweep().Free(child); }

// A parent takes no reference to its children, so the count is that of outside holders alone.
void TQzJSONBase::Sweep::Free(TQzJSONBase* child) {
  // A held node outlives its tree along with its own children. It becomes a root without an owner,
  // and the release of its last reference destroys it.
  if (child->GetRefCount() > 0) {
    // Its last Ref may go on another thread while this one frees the tree: were the tree taken back unwalked between
    // the unpin of that release and its end, the node would go with it.
    child->FOwner = nullptr;
    // The pin keeps Dispose from giving back the whole arena while this node still stands in it.
    child->PinArena();
    return child->SetAutoDestroy(true);
  }
  // Its parent is going, or has let go of it: its FOwner now links it to the next node that waits.
  child->FOwner = std::exchange(FWaiting, child);
  // Disposing of a node hands its children back to this method, which then only queues them for
  // the loop that is already running. The call stack thus stays flat however deep the tree is. The
  // queue is last in, first out: after a and then b are handed over, FWaiting is b, b's FOwner is
  // a, and b goes first.
  if (FSweeping) return;
  FSweeping = true;
  while (TQzJSONBase* const next = FWaiting) {
    // Takes the node off the queue and clears its link in one step. Were the link left, the
    // destructor would take the next waiting node for the parent and call RemoveObject on it.
    FWaiting = std::exchange(next->FOwner, nullptr);
    Dispose(next);
  }
  FSweeping = false;
}

// Tries the cheapest way first: the whole arena at once, if the node is its root and nothing is
// pinned; then Dissolve for a single arena node; and last an ordinary delete, for heap nodes and
// for arena nodes that Dissolve declines.
void TQzJSONBase::Sweep::Dispose(TQzJSONBase* node) {
  if (node->FInArena) {
    // Nothing else of the arena is left outside this tree, nor anything else in it: the arena can go unwalked.
    if (TArena* const arena = TArena::Of(node); arena->IsRoot(node) && !arena->IsPinned()) return arena->FreeAll();
    // Counted once it has handed over its children, so that its arena, and the entries that it was walking, stay
    // until it is done.
    if (node->Dissolve(*this)) return Count(node);
  }
  // The children must be handed to the sweep before their parent is deleted, so that held ones are
  // detached and the others queued.
  node->FreeChildren(*this);
  delete node;
}

// The node writes its own text up to a container, from which AppendTree goes on. A null container
// means that the text is already complete.
void TQzJSONBase::AppendJSON(std::string& json, bool formatted, int depth) const {
  if (const TQzJSONContainer* container = AppendUpToContainer(json)) container->AppendTree(json, formatted, depth);
}

void TQzJSONBase::SetAsJSON(std::string_view json) {
  // An empty text never reaches the reader, where it would be no valid JSON; it empties the node
  // instead.
  if (json.empty()) return DestroyObjects();
  Load(*this, false, [&](TQzJSONReader& reader) { reader.Parse(json); });
}

void TQzJSONBase::LoadFromStream(TStream& stream, TCodePage codePage, bool isUrlFormEncoded) {
  // The size of the whole stream counts here, not what is left after its position.
  if (stream.GetSize() == 0) return DestroyObjects();
  Load(*this, isUrlFormEncoded, [&](TQzJSONReader& reader) { reader.ParseStream(stream, codePage); });
}

std::string TQzJSONBase::GetAsJSON() const {
  std::string json;
  AppendJSON(json, false, 0);
  return json;
}

std::string TQzJSONBase::GetFormattedJSON() const {
  std::string json;
  AppendJSON(json, true, 0);
  return json;
}

// A negative depth counts as 0. The leading indent is written only for formatted text. The stream
// is touched only once the text is complete, so an exception while it is built leaves the stream
// as it was; the output is in UTF-16.
void TQzJSONBase::SaveToStream(TStream& stream, bool formatted, int depth, bool addLeadingSpace) const {
  depth = std::max(depth, 0);
  std::string json;
  if (formatted && addLeadingSpace) AppendIndent(json, depth);
  AppendJSON(json, formatted, depth);
  QzWriteText(stream, json, cpUTF16);
}

Ref<TQzJSONArray> TQzJSONBase::CreateNodeList(std::string_view path, TQzJDOCSelectOptions options) {
  return TQzJSONArray::CreateSelection(Select(*this, path, options));
}

Ref<TQzJSONArray> TQzJSONBase::CreateNodeList(std::string_view path, bool raise) {
  return CreateNodeList(path, RaiseIf(raise));
}

// Evaluates the whole path and then takes the first match, or null if there is none and the
// selection did not raise. The plain pointer holds no reference, so it is good only while the
// node's tree or another holder keeps it.
TQzJSONBase* TQzJSONBase::SelectSingleNode(std::string_view path, TQzJDOCSelectOptions options) {
  const TQzJSONNodeList nodes = Select(*this, path, options);
  return nodes.empty() ? nullptr : nodes.front();
}

TQzJSONBase* TQzJSONBase::SelectSingleNode(std::string_view path, bool raise) {
  return SelectSingleNode(path, RaiseIf(raise));
}

// Relies on FindMember, so a node whose class does not override that raises an exception here
// rather than answering false.
bool TQzJSONBase::HasMember(std::string_view name, bool caseInsensitive) const {
  return FindMember(name, caseInsensitive) != nullptr;
}

// These interface versions wrap the plain pointer in a Ref, which counts as an outside holder: a
// sweep then detaches the node instead of freeing it.
Ref<IQzJSONObject> TQzJSONBase::GetAsObjectIntf() { return GetAsObject(); }
Ref<IQzJSONArray> TQzJSONBase::GetAsArrayIntf() { return GetAsArray(); }
Ref<IQzJSONMember> TQzJSONBase::GetMemberEx(std::string_view name) { return GetMemberEx1(name); }

Ref<IQzJSONMember> TQzJSONBase::FindMemberIntf(std::string_view name, bool caseInsensitive) const {
  return FindMember(name, caseInsensitive);
}

Ref<IQzJSONMember> TQzJSONBase::GetMemberIntf(std::string_view name, TQzJDOCSelectOptions options) {
  return GetMember(name, options);
}

Ref<IQzJSONArray> TQzJSONBase::SelectIntf(std::string_view path, TQzJDOCSelectOptions options) {
  return CreateNodeList(path, options);
}

void TQzJSONBase::RaiseNotSupported(std::string_view method) const {
  throw EQzJSONException(Format(cQzJSONMethodNotSupported, ClassName(), method), JSONErrorCode::MethodNotSupported);
}

// The defaults for all kinds of nodes; a class overrides those that make sense for it, as
// TQzJSONArray does with GetAsArray and AddValue. Those with a result need no return statement,
// because RaiseNotSupported always throws.
void TQzJSONBase::InsertObject(TQzJSONBase*) { RaiseNotSupported("InsertObject"); }
bool TQzJSONBase::GetAsBoolean() const { RaiseNotSupported("GetAsBoolean"); }
double TQzJSONBase::GetAsDouble() const { RaiseNotSupported("GetAsDouble"); }
int TQzJSONBase::GetAsInteger() const { RaiseNotSupported("GetAsInteger"); }
int64_t TQzJSONBase::GetAsLargeInt() const { RaiseNotSupported("GetAsLargeInt"); }
std::string TQzJSONBase::GetAsString() const { RaiseNotSupported("GetAsString"); }
Variant TQzJSONBase::GetAsVariant() const { RaiseNotSupported("GetAsVariant"); }
TValue TQzJSONBase::GetAsValue() const { RaiseNotSupported("GetAsValue"); }
void TQzJSONBase::SetAsBoolean(bool) { RaiseNotSupported("SetAsBoolean"); }
void TQzJSONBase::SetAsDouble(double) { RaiseNotSupported("SetAsDouble"); }
void TQzJSONBase::SetAsInteger(int) { RaiseNotSupported("SetAsInteger"); }
void TQzJSONBase::SetAsLargeInt(int64_t) { RaiseNotSupported("SetAsLargeInt"); }
void TQzJSONBase::SetAsString(std::string_view) { RaiseNotSupported("SetAsString"); }
void TQzJSONBase::SetAsVariant(const Variant&) { RaiseNotSupported("SetAsVariant"); }
void TQzJSONBase::SetAsValue(const TValue&) { RaiseNotSupported("SetAsValue"); }
void TQzJSONBase::SetValue(TQzJSONBase*) { RaiseNotSupported("SetValue"); }
std::string TQzJSONBase::GetName() const { RaiseNotSupported("GetName"); }
void TQzJSONBase::SetName(std::string_view) { RaiseNotSupported("SetName"); }
// The message gives the name GetValue, not that of this method; likewise GetMember reports itself
// as Member.
TQzJSONBase* TQzJSONBase::GetValueObj() const { RaiseNotSupported("GetValue"); }
TQzJSONObject* TQzJSONBase::GetAsObject() { RaiseNotSupported("GetAsObject"); }
TQzJSONArray* TQzJSONBase::GetAsArray() { RaiseNotSupported("GetAsArray"); }
int TQzJSONBase::Count() const { RaiseNotSupported("Count"); }
TQzJSONBase* TQzJSONBase::Item(int) const { RaiseNotSupported("Item"); }
TQzJSONBase* TQzJSONBase::AddValue(TQzJSONDataType) { RaiseNotSupported("AddValue"); }
TQzJSONBase* TQzJSONBase::AddValue(TQzJSONDataType, std::string_view) { RaiseNotSupported("AddValue"); }
TQzJSONBase* TQzJSONBase::AddValue(const Variant&) { RaiseNotSupported("AddValue"); }
void TQzJSONBase::DeleteValue(int) { RaiseNotSupported("DeleteValue"); }
void TQzJSONBase::RemoveValue(TQzJSONBase*) { RaiseNotSupported("RemoveValue"); }
TQzJSONMember* TQzJSONBase::AddMember(std::string_view) { RaiseNotSupported("AddMember"); }
TQzJSONMember* TQzJSONBase::AddMember(std::string_view, TQzJSONDataType) { RaiseNotSupported("AddMember"); }
TQzJSONMember* TQzJSONBase::AddMember(std::string_view, TQzJSONDataType, std::string_view) {
  RaiseNotSupported("AddMember");
}
TQzJSONMember* TQzJSONBase::AddMember(std::string_view, const Variant&) { RaiseNotSupported("AddMember"); }
void TQzJSONBase::DeleteMember(int) { RaiseNotSupported("DeleteMember"); }
void TQzJSONBase::RemoveMember(TQzJSONMember*) { RaiseNotSupported("RemoveMember"); }
TQzJSONMember* TQzJSONBase::FindMember(std::string_view, bool) const { RaiseNotSupported("FindMember"); }
TQzJSONMember* TQzJSONBase::GetMember(std::string_view, TQzJDOCSelectOptions) { RaiseNotSupported("Member"); }

}  // namespace qz
