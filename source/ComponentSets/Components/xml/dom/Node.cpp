#include "xml/dom/Node.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "Platform/rtl/Text.h"
#include "Platform/rtl/rtti/TypeInfo.h"
#include "xml/dom/Element.h"
#include "xml/dom/NodeExtras.h"
#include "xml/sax/XMLParser.h"

// A parent holds one reference to each child. A child that has any other reference holds one to its parent in turn.

namespace qz {

std::string JoinQualifiedName(std::string_view prefix, std::string_view localName) {
  return std::string(prefix).append(prefix.empty() ? "" : ":").append(localName);
}

// Whether a reference is the first or last beside the parent's comes from the step itself: threads that each drop or
// take a Ref of their own may step in between.
// Loops rather than calls up the ancestors, which may be many.
void TQzDOMNode::AddRef() const noexcept {
  for (const TQzDOMNode* node = this; node;) {
    node->PinArena();
    node = node->AddRefCounting() == 2 ? node->FParent : nullptr;
  }
}

// A node that has left its tree pins its arena for good, so that this cannot race with the freeing of that tree.
void TQzDOMNode::Release() const noexcept {
  for (const TQzDOMNode* node = this; node;) {
    const TQzDOMNode* const parent = node->FParent;
    if (node->FInArena) TArena::Of(node)->Unpin();
    node = node->ReleaseCounting() == 2 ? parent : nullptr;
  }
}

namespace {

// Nodes may go on any thread, and as late as the end of the program: the table is locked, in shards so that threads
// with trees of their own seldom meet, and never freed.
template <class Extras>
struct TExtrasShard {
  std::mutex Lock;
  std::unordered_map<const void*, std::unique_ptr<Extras>> Table;
};
template <class Extras>
TExtrasShard<Extras>& ExtrasShardOf(const void* node) {
  static auto& shards = *new std::array<TExtrasShard<Extras>, 64>;
  return shards[(reinterpret_cast<uintptr_t>(node) >> 6) % shards.size()];
}

}  // namespace

TQzDOMNode::TExtras& TQzDOMNode::Extras() const {
  auto& shard = ExtrasShardOf<TExtras>(this);
  const std::lock_guard lock(shard.Lock);
  auto& extras = shard.Table[this];
  // Set once, so that reading a node writes nothing that a thread dropping a Ref to its child may read.
  if (!extras) {
    extras = std::make_unique<TExtras>();
    PinArena();
    FHasExtras = true;
  }
  return *extras;
}

void TQzDOMNode::DropExtras() const noexcept {
  std::unique_ptr<TExtras> extras;
  {
    auto& [lock, table] = ExtrasShardOf<TExtras>(this);
    const std::lock_guard locked(lock);
    const auto found = table.find(this);
    extras = std::move(found->second);
    table.erase(found);
  }
  FHasExtras = false;
}

const TQzDOMNode::TChildren& TQzDOMNode::ChildrenAside() const {
  static const TChildren none;
  return FHasExtras ? Extras().Children : none;
}

TQzDOMNode::TChildren& TQzDOMNode::ChildrenToChange() {
  return FHoldsChildren ? static_cast<detail::TBranchNode*>(this)->FChildren : Extras().Children;
}

void TQzDOMNode::CheckName(std::string_view name) const {
  const bool named = FNodeType == ntElement || FNodeType == ntAttribute || FNodeType == ntProcessingInstruction;
  if (named && !QzIsXMLName(name)) throw EQzDomInvalidCharacter(Format("\"%s\" is not a valid XML name!", name));
}

namespace {

bool IsXMLChar(uint32_t c) {
  return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

[[noreturn]] void RaiseNotXMLChar(uint32_t c) {
  throw EQzDomInvalidCharacter(Format("The character U+%04X cannot stand in an XML document!", c));
}

// The code point of a reference "&#...;" at the start of `text`, if it is one.
std::optional<uint32_t> ReferencedChar(std::string_view text) {
  if (!text.starts_with("&#")) return std::nullopt;
  const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
  const size_t start = hex ? 3 : 2, end = text.find(';', start);
  uint64_t code = 0;
  if (end == text.npos || end == start || end - start > 8) return std::nullopt;
  for (const char digit : text.substr(start, end - start)) {
    const int value = hex ? HexDigitValue(digit) : (digit >= '0' && digit <= '9' ? digit - '0' : -1);
    if (value < 0) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<uint64_t>(value);
  }
  return static_cast<uint32_t>(std::min<uint64_t>(code, 0xFFFFFFFF));
}

}  // namespace

void TQzDOMNode::CheckCharacters(std::string_view text, bool escaped) {
  for (size_t offset = 0; offset < text.size();) {
    const char first = text[offset];
    if (escaped && first == '&') {
      if (const auto referenced = ReferencedChar(text.substr(offset)); referenced && !IsXMLChar(*referenced)) {
        RaiseNotXMLChar(*referenced);
      }
    }
    // Most text is ASCII, which needs no decoding.
    if (static_cast<unsigned char>(first) < 0x80) {
      if (!IsXMLChar(static_cast<unsigned char>(first))) RaiseNotXMLChar(static_cast<unsigned char>(first));
      ++offset;
      continue;
    }
    if (const char32_t c = DecodeUtf8(text, offset); !IsXMLChar(c)) RaiseNotXMLChar(c);
  }
}

void TQzDOMNode::SetQualifiedName(std::string_view name) {
  CheckName(name);
  SetName(name);
}

const TQzDOMNode::TName& TQzDOMNode::KindName(TQzDOMNodeType type) {
  // One look-up of a table rather than one of each constant: text nodes are named often.
  static const auto& names = *[] {
    auto* table = new std::array<const TName*, static_cast<size_t>(ntNotation) + 1>;
    table->fill(&Constant<"">());
    (*table)[static_cast<size_t>(ntText)] = &Constant<"#text">();
    (*table)[static_cast<size_t>(ntCDATA)] = &Constant<"#cdata-section">();
    (*table)[static_cast<size_t>(ntComment)] = &Constant<"#comment">();
    return table;
  }();
  return *names[static_cast<size_t>(type)];
}

const TQzDOMNode::TName& TQzDOMNode::UnnamedName() const { return FRenamed ? *Extras().Name : KindName(FNodeType); }

void TQzDOMNode::SetName(std::string_view name) {
  if (!FHasName) {
    const bool renamed = name != KindName(FNodeType).Text;
    if (renamed) {
      Extras().Name = TName{std::string(name), LocalNameStartOf(name), true};
    } else if (FRenamed) {
      Extras().Name.reset();
    }
    FRenamed = renamed;
    return;
  }
  const TName*& own = static_cast<detail::TNamedNode*>(this)->FName;
  if (own->Owned) {
    auto& owned = const_cast<TName&>(*own);
    owned.Text = name;
    owned.LocalNameStart = LocalNameStartOf(owned.Text);
  } else if (own->Text != name) {
    own = new TName{std::string(name), LocalNameStartOf(name), true};
    PinArena();
  }
}

std::string TQzDOMNode::NodePath(bool localNames, std::string_view idAttribName) const {
  if (FNodeType == ntDocument) return {};
  std::vector<const TQzDOMNode*> steps;
  for (const TQzDOMNode* node = this; node && node->FNodeType != ntDocument; node = node->FParent)
    steps.push_back(node);
  std::string path;
  const bool fromDocument = steps.back()->FParent;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (fromDocument || step != steps.rbegin()) path += '/';
    const TQzDOMNode& node = **step;
    path.append(node.FNodeType == ntAttribute ? "@" : "")
        .append(localNames ? node.GetLocalName() : node.GetQualifiedName());
  }
  if (FNodeType == ntElement && !idAttribName.empty()) {
    TQzDOMSelectOptions options = {soCaseInsensitive};
    if (localNames) options.Include(soLocalName);
    if (const auto* id = static_cast<const TQzDOMElement*>(this)->FindAttribute(idAttribName, options)) {
      path += Format("[@%s=\"%s\"]", idAttribName, id->GetNodeValue());
    }
  }
  return path;
}

void TQzDOMNode::SetNodeValue(std::string_view) {
  throw EQzDomNotSupported("The SetNodeValue is not supported by the TQzDomNode");
}

void TQzDOMNode::SetInnerXML(std::string_view) {
  throw EQzDomNotSupported("The SetInnerXML is not supported by the TQzDomNode");
}

int TQzDOMNode::NodeCount() const {
  int count = 0;
  for ([[maybe_unused]] const TQzDOMNode* child : Children()) ++count;
  return count;
}

TQzDOMNodeList* TQzDOMNode::GetChildNodes() {
  return static_cast<TQzDOMNodeList*>(GetList(TQzDOMListContent::Children));
}

TQzDOMNodeListBase* TQzDOMNode::GetList(TQzDOMListContent content) {
  auto& lists = Extras().Lists;
  for (const auto& list : lists) {
    if (list->FContent == content) return list.get();
  }
  return lists.emplace_back(TQzDOMNodeListBase::CreateView(*this, content)).get();
}

void TQzDOMNode::Link(TQzDOMNode& child, TQzDOMNode* before) {
  // A load, and the making of an element, link nodes that nothing holds yet.
  if (child.GetRefCount() == 0) {
    child.AddFirstRef();
    // A new node from the heap in a loaded tree, which must then be walked to free it.
    if (FInArena && !child.FInArena) PinArena();
  } else {
    AddRef();
    child.TQzDOMObject::AddRef();
    // A node that moves, or that joins a tree of another load, leaves its arena and this node's to be walked.
    child.PinArena();
    if (FInArena && (!child.FInArena || TArena::Of(&child) != TArena::Of(this))) PinArena();
  }
  child.FParent = this;
  ChildrenToChange().Insert(&child, before);
  ChildAdded(child);
  if (const TExtras* extras = FindExtras()) {
    for (const auto& list : extras->Lists) list->NodeLinked(child);
  }
  child.SetParentNode(this);
}

// A child that nobody but its parent holds has no descendant that anybody holds either (a Ref holds the ancestors of
// its node). Where it owns nothing but its children, as most of a loaded tree, it goes without a destructor: the
// destructors of the virtual bases cost more than the rest of the teardown.
//
// Neither walk takes a frame a level. A child from the heap that goes with its destructor is left to the outermost
// DropChildren of the thread, so that the destructors of a deep tree run one after the other, not one inside another.
namespace {
thread_local TQzDOMNode* tDoomed = nullptr;
thread_local bool tDropping = false;
}  // namespace

void TQzDOMNode::Drop(TQzDOMNode& top, TSweep& sweep) noexcept {
  const auto bare = [](const TQzDOMNode& node) { return node.GetRefCount() == 1 && node.OwnsNothing(); };
  TQzDOMNode* node = &top;
  for (;;) {
    if (TQzDOMNode* const first = bare(*node) ? node->FirstChild() : nullptr) {
      node = first;
      continue;
    }
    // Read before the node goes: a counted block may go with its arena at the next count.
    bool climbing = false;
    for (;;) {
      TQzDOMNode* const next = node == &top ? nullptr : TChildren::Next(node);
      TQzDOMNode* const parent = node->FParent;
      if (climbing || bare(*node)) {
        sweep.Count(node);
      } else {
        node->FParent = nullptr;
        node->FSiblings = {};
        if (node->GetRefCount() > 1) node->PinArena();
        // Only from the heap: a loaded node must go before its arena does, and its tree is no deeper than a load.
        if (node->GetRefCount() > 1 || node->FInArena) {
          node->TQzDOMObject::Release();
        } else {
          node->FSiblings.Next = std::exchange(tDoomed, node);
        }
      }
      if (node == &top) return;
      if (next) {
        node = next;
        break;
      }
      node = parent;
      climbing = true;
    }
  }
}

// The loaded nodes among the children that nothing pins go back with their arena at once, unwalked, once the rest
// have gone their own ways.
void TQzDOMNode::DropChildren() noexcept {
  const bool outermost = !std::exchange(tDropping, true);
  std::array<TArena*, 4> whole{};
  size_t wholeCount = 0;
  {
    TSweep sweep;
    for (TQzDOMNode* child : Children()) {
      if (child->FInArena && child->GetRefCount() == 1 && child->OwnsNothing()) {
        TArena* const arena = TArena::Of(child);
        const auto known = whole.begin() + static_cast<ptrdiff_t>(wholeCount);
        if (arena->IsRoot(this) && !arena->IsPinned()) {
          if (std::find(whole.begin(), known, arena) != known) continue;
          if (wholeCount < whole.size()) {
            whole[wholeCount++] = arena;
            continue;
          }
        }
      }
      Drop(*child, sweep);
    }
  }
  for (size_t i = 0; i < wholeCount; ++i) whole[i]->FreeAll();
  if (!outermost) return;
  while (TQzDOMNode* const doomed = tDoomed) {
    tDoomed = std::exchange(doomed->FSiblings.Next, nullptr);
    doomed->TQzDOMObject::Release();
  }
  tDropping = false;
}

bool TQzDOMNode::OwnsNothing() const {
  if (!FInArena || FHasExtras || Name().Owned) return false;
  switch (FNodeType) {
    case ntElement: return true;
    case ntAttribute: return static_cast<const TQzDOMAttribute*>(this)->FNodeValue.Borrowed();
    case ntText:
    case ntCDATA:
    case ntComment: return static_cast<const TQzDOMCharacterData*>(this)->FNodeValue.Borrowed();
    default: return false;
  }
}

// May free the child, and this node too when the child was all that kept it alive.
void TQzDOMNode::Unlink(TQzDOMNode& child) {
  const bool held = child.GetRefCount() > 1;
  if (held) child.PinArena();
  if (held) child.SetParentNode(nullptr);
  child.FParent = nullptr;
  // Before the links go, which tell where the child stood.
  ChildRemoved(child);
  ChildrenToChange().Remove(&child);
  if (const TExtras* extras = FindExtras()) {
    for (const auto& list : extras->Lists) list->NodeUnlinked(child);
  }
  child.TQzDOMObject::Release();
  if (held) Release();
}

void TQzDOMNode::CheckCanAdopt(const TQzDOMNode* node) const {
  QZ_ASSERT(node);
  if (node->FNodeType == ntDocument) throw EQzDomHierarchyRequest("A document cannot be the child of a node!");
  for (const TQzDOMNode* ancestor = this; ancestor; ancestor = node->HasChilds() ? ancestor->FParent : nullptr) {
    if (ancestor == node) throw EQzDomHierarchyRequest("A node cannot be added to itself or to its descendant!");
  }
  QZ_ASSERT(node->GetAutoDestroy(), "A child node must be made with MakeRef");
  node->CheckName(node->GetQualifiedName());
}

TQzDOMNode* TQzDOMNode::AddChild(TQzDOMNode* node, TQzDOMNode* refNode, TQzDOMPosition position) {
  CheckCanAdopt(node);
  const bool relative = (position == rdpBefore || position == rdpAfter) && refNode && refNode->FParent == this;
  TQzDOMNode* before = position == rdpFirst || position == rdpBefore ? FirstChild() : nullptr;
  if (relative) before = position == rdpBefore ? refNode : refNode->NextSibling();
  if (before == node) return node;

  Ref<TQzDOMNode> self, moving;
  if (node->FParent) {
    self = this;
    moving = node;
    node->FParent->RemoveChild(node);
  }
  Link(*node, before);
  return node;
}

TQzDOMNode* TQzDOMNode::AddChild(TQzDOMNodeClass nodeClass, TQzDOMNode* refNode, TQzDOMPosition position) {
  return AddChild(CreateNode(nodeClass).get(), refNode, position);
}

void TQzDOMNode::RemoveChild(TQzDOMNode* child) {
  if (!child || child->FParent != this) throw EQzDomNotFound("The specified ChildNode is not a child of this node!");
  Unlink(*child);
}

void TQzDOMNode::Clear() {
  const Ref<TQzDOMNode> self = this;
  while (HasChilds()) RemoveChild(LastChild());
}

std::unique_ptr<TQzDOMNode> TQzDOMNode::MakeNode(TQzDOMNodeClass nodeClass) {
  QZ_ASSERT(nodeClass);
  std::unique_ptr<TObject> object = nodeClass->CreateInstance();
  if (!dynamic_cast<TQzDOMNode*>(object.get())) throw EInvalidCast(Format("%s is not a DOM node", nodeClass->Name));
  return std::unique_ptr<TQzDOMNode>(static_cast<TQzDOMNode*>(object.release()));
}

Ref<TQzDOMNode> TQzDOMNode::CreateNode(TQzDOMNodeClass nodeClass) { return AdoptRef(MakeNode(nodeClass).release()); }

Ref<TQzDOMNode> TQzDOMNode::CreateClone() const {
  Ref<TQzDOMNode> clone = CreateNode(ClassInfo());
  clone->SetName(GetQualifiedName());  // A copy keeps what the original was given, even by a load.
  return clone;
}

// Each copy is made whole before it joins its parent, as a copy of a subtree is: the copies in document order, then
// linked from the last, each in front of its younger siblings.
Ref<TQzDOMNode> TQzDOMNode::CloneTree() const {
  struct TCopy {
    Ref<TQzDOMNode> Node;
    size_t Parent;
  };
  std::vector<TCopy> copies;
  std::vector<std::pair<const TQzDOMNode*, size_t>> pending{{this, 0}};
  while (!pending.empty()) {
    const auto [source, parent] = pending.back();
    pending.pop_back();
    const size_t index = copies.size();
    copies.push_back({source->CreateClone(), parent});
    // Pushed from the last, so that they come off in document order.
    for (const TQzDOMNode* child = source->LastChild(); child; child = source->Children().Previous(child)) {
      pending.emplace_back(child, index);
    }
  }
  for (size_t index = copies.size(); --index > 0;) {
    TQzDOMNode& parent = *copies[copies[index].Parent].Node;
    parent.Link(*copies[index].Node, parent.FirstChild());
  }
  return std::move(copies.front().Node);
}

Ref<TQzDOMNode> TQzDOMNode::CloneNode(bool includeChildNodes) const {
  Ref<TQzDOMNode> clone = includeChildNodes ? CloneTree() : CreateClone();
  clone->KeepNamespaces(*this);
  return clone;
}

}  // namespace qz
