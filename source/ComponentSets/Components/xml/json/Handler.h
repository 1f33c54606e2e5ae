#pragma once

#include <array>

#include "xml/json/Base.h"
#include "xml/json/Name.h"
#include "xml/json/Reader.h"
#include "xml/json/Scalar.h"
#include "xml/json/Scan.h"

namespace qz {

/// Builds nodes from a reader's events, in the way that TQzJSONBase::SetAsJSON describes.
class TQzJSONHandler : public TQzObject, public virtual IQzJSONErrorHandler, public virtual IQzJSONContentHandler {
 public:
  /// The reader's class tells how its names and values are escaped. `addTo` must outlive the parse.
  TQzJSONHandler(const TQzJSONReader* reader, TQzJSONBase* addTo);
  ~TQzJSONHandler() override;

  void SetDocumentLocator(IQzJSONLocator*) override {}
  void StartDocument() override {}
  void StartObject() override { Open(jdtObject); }
  void StartMember(std::string_view name) override;
  void StartArray() override { Open(jdtArray); }
  void Value(TQzJSONDataType valueType, std::string_view value) override;
  void EndArray() override { Close(); }
  void EndMember() override {}
  void EndObject() override { Close(); }
  void EndDocument() override {}

  /// The node of a simple value that `holder`, a member of a load, kept as its text until now.
  static TQzJSONSimpleType* Unfold(TQzJSONBase& holder, TQzJSONDataType type, detail::JSONScalar::Loaded text);
  /// Frees such a node that another thread made first, without telling the holder.
  static void Discard(TQzJSONBase* node);

  void Warning(IQzJSONLocator*, std::string_view) override {}
  void Error(IQzJSONLocator*, std::string_view) override {}
  void FatalError(IQzJSONLocator*, std::string_view) override;

 private:
  /// The node that takes the next value as its child.
  TQzJSONBase* NextParent() const;
  /// The member added last to the current object.
  TQzJSONMember* LastMember() const;
  /// A new node under that parent. The entries of a container made here wait until it closes, to be stored at once.
  template <class Node, class... Arguments>
  Node* Add(TQzJSONBase* parent, Arguments... arguments);
  /// A node of the load, without a parent yet. Each kind's own file makes its nodes (see the extern templates in
  /// Handler.cpp): there, beside the vtables, the compiler sets up the virtual bases with a few plain stores rather
  /// than a chain of loads through each base's construction vtable.
  template <class Node, class... Arguments>
  static Node* New(TArena* arena, Arguments... arguments);
  /// The text of a string or name, good until the next call.
  std::string_view Unescaped(std::string_view json) { return detail::HasBackslash(json) ? Unescape(json) : json; }
  std::string_view Unescape(std::string_view json);
  /// The record of a name, which the members of this load share.
  detail::JSONName::Shared Name(std::string_view name);
  void Open(TQzJSONDataType type);
  void Close();

  const bool FIsForm;
  TArena* const FArena = TArena::Create();
  TQzJSONBase* FCurrValue;
  /// The member added last to FCurrValue, while that is an object of this load, whose entries wait until it closes.
  TQzJSONMember* FLastMember = nullptr;
  /// What FCurrValue was before each container that is still open.
  TQzJSONNodeList FOuterValues;
  /// The entries of the containers still open, innermost last, and where each container's begin.
  TQzJSONNodeList FEntries;
  std::vector<size_t> FFirstEntries;
  std::string FUnescaped;
  /// The copies of the names met, by a hash of their text. Names that meet in one slot are kept again, which costs a
  /// few bytes where a search would cost time at every member.
  static constexpr int NameBits = 8;
  std::array<detail::JSONName::Shared, size_t{1} << NameBits> FNames{};
};

// Not inline, so that the extern templates keep it out of the loader.
template <class Node, class... Arguments>
Node* TQzJSONHandler::New(TArena* arena, Arguments... arguments) {
  auto* node = new (arena) Node(nullptr, arguments...);
  node->FInArena = true;
  return node;
}

}  // namespace qz
