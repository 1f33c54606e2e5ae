#pragma once

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Arena.h"
#include "xml/json/NodeInterfaces.h"

namespace qz {

class TQzJSONArray;
class TQzJSONBase;
class TQzJSONContainer;
class TQzJSONDocument;
class TQzJSONMember;
class TQzJSONObject;
class TQzJSONSimpleType;

/// A plain list of nodes, which neither owns nor counts them.
using TQzJSONNodeList = std::vector<TQzJSONBase*>;

/// A node of the JSON tree. It offers the operations of every kind of node, so that a caller needs no casts; one that
/// the node's kind lacks raises EQzJSONException (MethodNotSupported).
///
/// A parent owns its children, and a pointer to one is good until it is removed or the tree is freed. A node to which
/// a Ref is held outlives that, without a parent. A tree built through these operations may be of any depth: freeing,
/// writing and selecting take no frame a level, though a load stops at MaxNestingDepth (512) levels. One thread changes
/// a tree at a time, while no other uses it; threads that only read it may do so at once.
class TQzJSONBase : public TQzObject, public virtual IQzJSONBase {
 public:
  QZ_DECLARE_CLASS(TQzJSONBase);

  ~TQzJSONBase() override;

  /// The nodes that one load makes share an arena, which goes with the last of them; others come from the heap.
  static void* operator new(size_t size) { return ::operator new(size); }
  static void operator delete(void* node) noexcept { ::operator delete(node); }
  static void operator delete(TQzJSONBase* node, std::destroying_delete_t) noexcept;

  /// A loaded node that a Ref holds pins its arena, so that freeing its tree walks the tree to find it. Each Ref pins
  /// once, so that one taken while another thread lets go of the last still pins.
  void AddRef() const noexcept override {
    if (FInArena) TArena::Of(this)->Pin();
    TQzObject::AddRef();
  }
  void Release() const noexcept override {
    if (FInArena) TArena::Of(this)->Unpin();
    TQzObject::Release();
  }

  /// jdtNull for a member and a document.
  TQzJSONDataType GetJSONType() const final { return FJSONType; }
  TQzJSONBase* GetOwner() const { return FOwner; }
  /// Raises EInvalidCast for a node outside a document.
  TQzJSONDocument* GetDocument();
  /// Takes the node out of its parent and frees it, or leaves that to its last Ref. Does nothing without a parent.
  void FreeObject();
  /// Frees all children.
  virtual void DestroyObjects() {}

  /// Simple values, and members that hold one. A value that does not convert reads as zero or false.
  bool GetAsBoolean() const override;
  double GetAsDouble() const override;
  int GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  std::string GetAsString() const override;
  Variant GetAsVariant() const override;
  void SetAsBoolean(bool value) override;
  void SetAsDouble(double value) override;
  void SetAsInteger(int value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsString(std::string_view value) override;
  void SetAsVariant(const Variant& value) override;
  /// Simple values only.
  void SetAsValue(const TValue& value) override;
  /// No kind of node supports these two.
  TValue GetAsValue() const override;
  virtual void SetValue(TQzJSONBase* value);

  /// Members.
  std::string GetName() const override;
  void SetName(std::string_view name) override;
  virtual TQzJSONBase* GetValueObj() const;
  /// An object or array itself, or a member's value.
  virtual TQzJSONObject* GetAsObject();
  virtual TQzJSONArray* GetAsArray();

  /// Objects, whose items are their members, and arrays. A bad index raises EListError.
  int Count() const override;
  virtual TQzJSONBase* Item(int index) const;

  /// Arrays; see TQzJSONArray.
  virtual TQzJSONBase* AddValue(TQzJSONDataType valueType);
  virtual TQzJSONBase* AddValue(TQzJSONDataType valueType, std::string_view value);
  virtual TQzJSONBase* AddValue(const Variant& value);
  virtual void DeleteValue(int index);
  virtual void RemoveValue(TQzJSONBase* value);

  /// Objects; see TQzJSONObject.
  virtual TQzJSONMember* AddMember(std::string_view name);
  virtual TQzJSONMember* AddMember(std::string_view name, TQzJSONDataType valueType);
  virtual TQzJSONMember* AddMember(std::string_view name, TQzJSONDataType valueType, std::string_view value);
  virtual TQzJSONMember* AddMember(std::string_view name, const Variant& value);
  virtual void DeleteMember(int index);
  virtual void RemoveMember(TQzJSONMember* member);
  virtual TQzJSONMember* FindMember(std::string_view name, bool caseInsensitive = false) const;
  virtual TQzJSONMember* GetMember(std::string_view name, TQzJDOCSelectOptions options = {});
  TQzJSONMember* Member(std::string_view name, TQzJDOCSelectOptions options = {}) { return GetMember(name, options); }
  /// The member of that name, which is created when it is missing.
  TQzJSONMember* GetMemberEx1(std::string_view name) { return GetMember(name, {jsoCreate}); }
  bool HasMember(std::string_view name, bool caseInsensitive = false) const final;

  /// The values that a JSON path selects (see docs/json.md), in an array that refers to them where they stand. `raise`
  /// or jsoRaise makes an empty result an EQzJSONException (NoNodes). A selection that raises leaves the tree as it
  /// was: the members that jsoCreate added on the way are taken back.
  ///
  /// Beware: a slice's negative end counts from the end, as in Python, so `[0:-1]` is all items but the last;
  /// `$..[0]` selects nothing; in a filter "&&" and "||" rank equal, left to right; a comparison whose operand
  /// is missing fails the whole filter for that candidate, even under "!" or "||"; and an operand that selects an
  /// object or array raises. Quotes protect ")" and "]" in a filter's operand, as they do "," and "]" in a bracket.
  /// A malformed filter (an empty condition, "!" or group, a dangling connective, a ")" too many, nesting beyond
  /// MaxNestingDepth) raises EQzJSONException (InvalidExpression, 17), and a bracket without its "]" raises
  /// CharExpectedInPath (14).
  Ref<TQzJSONArray> CreateNodeList(std::string_view path, TQzJDOCSelectOptions options = {});
  Ref<TQzJSONArray> CreateNodeList(std::string_view path, bool raise);
  /// The first of those values, or null.
  TQzJSONBase* SelectSingleNode(std::string_view path, TQzJDOCSelectOptions options = {});
  TQzJSONBase* SelectSingleNode(std::string_view path, bool raise);

  /// Loads an object or array: as the value of a document or member, as one more item of an array, or as the value of
  /// the member last added to an object. Anything else, such as the text "42", raises EQzJSONException "oeps?".
  /// No text at all frees the node's children. What was built before an error stays. Names are decoded as values are,
  /// so that the member of `{"a\tb": 1}` is found by its name with a tab and written with "\t" again.
  void SetAsJSON(std::string_view json) override;
  virtual void LoadFromStream(TStream& stream, TCodePage codePage = cpDefault, bool isUrlFormEncoded = false);

  /// One line, with a blank after every comma and colon.
  std::string GetAsJSON() const override;
  /// Every bracket ends or starts a line; the entries between them share one, indented by two blanks a level.
  std::string GetFormattedJSON() const;
  /// Appends either form to `json`, as if the node stood `depth` levels deep. A tree of any depth is written, with no
  /// frame a level, though the reader takes back no text nested more than MaxNestingDepth levels deep.
  void AppendJSON(std::string& json, bool formatted, int depth) const;
  /// Writes that text as UTF-16LE; `addLeadingSpace` also indents its first line.
  virtual void SaveToStream(TStream& stream, bool formatted, int depth, bool addLeadingSpace) const;

  Ref<IQzJSONObject> GetAsObjectIntf() override;
  Ref<IQzJSONArray> GetAsArrayIntf() override;
  Ref<IQzJSONBase> GetValue() const override { return GetValueObj(); }
  Ref<IQzJSONBase> GetItem(int index) const override { return Item(index); }
  Ref<IQzJSONMember> GetMemberEx(std::string_view name) override;
  Ref<IQzJSONMember> FindMemberIntf(std::string_view name, bool caseInsensitive = false) const override;
  Ref<IQzJSONMember> GetMemberIntf(std::string_view name, TQzJDOCSelectOptions options = {}) override;
  Ref<IQzJSONArray> SelectIntf(std::string_view path, TQzJDOCSelectOptions options = {}) override;

 protected:
  explicit TQzJSONBase(TQzJSONDataType type) : FJSONType(type) {}

  /// Takes in a child that has just been made, and lets go of one that leaves.
  virtual void InsertObject(TQzJSONBase* child);
  virtual void RemoveObject(TQzJSONBase*) {}
  /// The last step of a constructor, since the owner looks at what it is given.
  void AttachTo(TQzJSONBase* owner) {
    if (owner) owner->InsertObject(this);
    FOwner = owner;
  }
  /// A new object or array for those two types, else a null.
  TQzJSONBase* CreateChild(TQzJSONDataType valueType);
  /// Frees a child that its parent has already forgotten.
  static void FreeChild(TQzJSONBase* child);
  /// A loaded node that takes memory of its own, that leaves its tree while held, or that takes a child not of its
  /// load, pins its arena for good: freeing its tree must then walk it.
  void PinArena() const {
    if (FInArena) TArena::Of(this)->Pin();
  }
  void Takes(const TQzJSONBase& child) {
    if (FInArena && (!child.FInArena || TArena::Of(&child) != TArena::Of(this))) PinArena();
  }

  /// Frees such children. The nodes of a load that no Ref holds go without their destructors: they hold nothing but
  /// memory of the load's arena, which takes back all of them at once.
  ///
  /// A tree of any depth is freed with no frame a level: the nodes that wait to be freed form a list through their
  /// FOwner, which the sweep follows until it is empty.
  class Sweep : public TArena::Batch {
   public:
    /// A node with a Ref stays, without a parent, until its last Ref goes.
    void Free(TQzJSONBase* child);

   private:
    void Dispose(TQzJSONBase* node);

    TQzJSONBase* FWaiting = nullptr;
    bool FSweeping = false;
  };
  /// For a node from an arena: when it holds nothing else, it gives its children to `sweep` and says so, and may go
  /// without its destructor. Only the loader makes such nodes, of the four kinds that override this.
  virtual bool Dissolve(Sweep& /*sweep*/) { return false; }
  /// Gives all children to `sweep`, so that the node's destructor finds none.
  virtual void FreeChildren(Sweep& /*sweep*/) {}

  static void AppendIndent(std::string& json, int depth) { json.append(2 * static_cast<size_t>(depth), ' '); }
  [[noreturn]] void RaiseNotSupported(std::string_view method) const;

  TQzJSONDataType FJSONType;
  /// A byte of each kind's own, here where the flags leave room, so that it costs no memory. An object's says that the
  /// member added last has been removed; a member's, the type of the value that it keeps as text (see
  /// TQzJSONValueHolder).
  uint8_t FKindByte = 0;

 private:
  friend class TQzJSONContainer;
  friend class TQzJSONHandler;
  friend class TQzJSONValueHolder;

  /// Appends the node's text as far as its first object or array, which it hands back unwritten: null when it wrote
  /// all.
  virtual const TQzJSONContainer* AppendUpToContainer(std::string& json) const = 0;

  static void* operator new(size_t size, TArena* arena) { return arena->AllocateUnmarked(size); }
  static void operator delete(void* node, TArena*) noexcept { TArena::FreeUnmarked(node); }
  // For a node of a load made after it.
  enum class Late {};
  static void* operator new(size_t size, TArena* arena, Late) { return arena->AllocateUnmarkedLate(size); }
  static void operator delete(void* node, TArena*, Late) noexcept { TArena::FreeUnmarked(node); }

  // Set by the loader, which alone makes nodes in an arena.
  bool FInArena = false;
  TQzJSONBase* FOwner = nullptr;
};

}  // namespace qz
