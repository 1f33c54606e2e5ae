// The node classes' type information, by which nodes are cloned, created from a class and serialized.

#include <functional>

#include "Platform/rtl/Rtti.h"
#include "xml/dom/Builder.h"
#include "xml/dom/Document.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzDOMObject) { t.Name("uQzXMLDOM.TQzDOMObject"); }
QZ_DESCRIBE_CLASS(TQzDOMNode) { t.Name("uQzXMLDOM.TQzDOMNode"); }
QZ_DESCRIBE_CLASS(TQzDOMCharacterData) { t.Name("uQzXMLDOM.TQzDOMCharacterData"); }
QZ_DESCRIBE_CLASS(TQzDOMText) { t.Name("uQzXMLDOM.TQzDOMText"); }
QZ_DESCRIBE_CLASS(TQzDOMCDATA) { t.Name("uQzXMLDOM.TQzDOMCDATA"); }
QZ_DESCRIBE_CLASS(TQzDOMComment) { t.Name("uQzXMLDOM.TQzDOMComment"); }
QZ_DESCRIBE_CLASS(TQzDOMProcessingInstruction) { t.Name("uQzXMLDOM.TQzDOMProcessingInstruction"); }
QZ_DESCRIBE_CLASS(TQzDOMAttribute) { t.Name("uQzXMLDOM.TQzDOMAttribute"); }
QZ_DESCRIBE_CLASS(TQzDOMElement) { t.Name("uQzXMLDOM.TQzDOMElement"); }
QZ_DESCRIBE_CLASS(TQzDOMDocument) { t.Name("uQzXMLDOM.TQzDOMDocument"); }

}  // namespace qz

// The nodes that a load makes, here where the compiler sees the vtables (see TQzDOMParser::New).

namespace qz {

template <class Node, class... Arguments>
Node* TQzDOMParser::New(TArena* arena, Arguments... arguments) {
  // Default-initialised without arguments: value-initialising would zero the whole node first.
  Node* node;
  if constexpr (sizeof...(Arguments) == 0) {
    node = new (arena) Node;
  } else {
    node = new (arena) Node(arguments...);
  }
  node->FInArena = true;
  return node;
}

template TQzDOMElement* TQzDOMParser::New(TArena*, std::reference_wrapper<const TQzDOMNode::TName>);
template TQzDOMElement* TQzDOMParser::New(TArena*, std::string_view);
template TQzDOMAttribute* TQzDOMParser::New(TArena*, std::reference_wrapper<const TQzDOMNode::TName>);
template TQzDOMAttribute* TQzDOMParser::New(TArena*, std::string_view);
template TQzDOMText* TQzDOMParser::New(TArena*);
template TQzDOMCDATA* TQzDOMParser::New(TArena*);
template TQzDOMComment* TQzDOMParser::New(TArena*);
template TQzDOMProcessingInstruction* TQzDOMParser::New(TArena*, std::string_view, std::string_view);

}  // namespace qz
