// The node classes' type information, by which nodes are cloned, created from a class and serialized.

#include "Platform/rtl/Rtti.h"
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
