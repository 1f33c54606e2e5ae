#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>

#include "xml/dom/Node.h"
#include "xml/dom/StoredText.h"
#include "xml/sax/Handlers.h"
#include "xml/sax/Input.h"

namespace qz {

/// Grows a tree under one node from a reader's events. Behind every load; not for applications.
class TQzDOMParser final : public IQzSAXContentHandler, public IQzSAXLexicalHandler, public IQzSAXErrorHandler {
 public:
  explicit TQzDOMParser(TQzDOMNode& target);
  ~TQzDOMParser() { FArena->Release(); }
  TQzDOMParser(const TQzDOMParser&) = delete;
  TQzDOMParser& operator=(const TQzDOMParser&) = delete;

  void Parse(const TQzSAXInput& input);

 private:
  void StartElement(std::string_view, std::string_view, std::string_view qName,
                    const IQzSAXAttributes& attributes) override;
  void EndElement(std::string_view, std::string_view, std::string_view) override;
  void Characters(std::string_view text) override;
  void IgnorableWhitespace(std::string_view text) override;
  void ProcessingInstruction(std::string_view target, std::string_view data) override;
  void Comment(std::string_view text) override;
  void StartCDATA() override { FInCDATA = true; }
  void EndCDATA() override { FInCDATA = false; }
  void Warning(IQzSAXLocator* locator, std::string_view message) override;
  void Error(IQzSAXLocator* locator, std::string_view message) override;
  void FatalError(IQzSAXLocator* locator, std::string_view message) override;

  void Append(TQzDOMNode& parent, std::unique_ptr<TQzDOMNode> child);
  void AppendElement(std::unique_ptr<TQzDOMElement> element, const TQzDOMAttribute* ownSpace);
  template <class Node>
  void AppendData(std::string_view stored);
  template <class Node, class... Arguments>
  std::unique_ptr<Node> Make(Arguments... arguments) {
    return std::unique_ptr<Node>(New<Node>(FArena, arguments...));
  }
  // Defined for the nodes a load makes beside the classes' vtables, in Classes.cpp: knowing those, the compiler sets
  // up the virtual bases with a few plain stores rather than a chain of loads through each base's construction vtable.
  template <class Node, class... Arguments>
  static Node* New(TArena* arena, Arguments... arguments);
  template <class Node>
  std::unique_ptr<Node> MakeNamed(std::string_view name) {
    if (name.empty()) return Make<Node>(name);
    return Make<Node>(std::cref(Share(name)));
  }
  const TQzDOMNode::TName& Share(std::string_view name);
  TQzDOMNode::TName& KeepName(std::string_view name);
  void KeepText(detail::TStoredText& stored, std::string_view text);
  void KeepAttributeValue(detail::TStoredText& value, std::string_view raw);

  TArena* const FArena = TArena::Create();
  TQzDOMNode& FTarget;
  TQzDOMNode* FCurrent;
  // Names kept for the arena, in slots chosen from a few of their bytes. A name that finds its slot taken by another
  // is kept anew, and takes the slot: a cheap lookup with no worse case than a copy per node.
  std::array<const TQzDOMNode::TName*, 256> FNames{};
  // Those too long to stand in place, which go with the arena.
  std::deque<TQzDOMNode::TName>* FLongNames = nullptr;
  // The last long text kept in each slot, chosen from its size and ends; the table is made with the first of them.
  static constexpr int TextBits = 10;
  std::unique_ptr<detail::TStoredText[]> FTexts;
  int FDepth = 0;
  bool FInCDATA = false;
  bool FIsJSON = false;
};

}  // namespace qz
