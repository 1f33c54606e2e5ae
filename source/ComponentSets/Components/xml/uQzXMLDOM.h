#pragma once

// XML documents as trees. Start with TQzDOMDocument; docs/xml.md is the introduction.

#include "Platform/rtl/Xslt.h"
#include "xml/adapter/Vendor.h"
#include "xml/dom/Document.h"

namespace qz {

// Every node and list counts its own references, so each class is its own interface: hold it as Ref<IQzDOMElement>.
// A document's LoadFromStream and SaveToStream with a code page therefore work through IQzDOMNode as they do on the
// class, which derived documents override, rather than refusing in favour of LoadFromStreamEx and SaveToStreamEx.
using IQzDOMNode = TQzDOMNode;
using IQzDOMCharacterData = TQzDOMCharacterData;
using IQzDOMText = TQzDOMText;
using IQzDOMCDATA = TQzDOMCDATA;
using IQzDOMComment = TQzDOMComment;
using IQzDOMProcessingInstruction = TQzDOMProcessingInstruction;
using IQzDOMAttribute = TQzDOMAttribute;
using IQzDOMElement = TQzDOMElement;
using IQzDOMDocument = TQzDOMDocument;
using IQzDOMNodeList = TQzDOMNodeListBase;
// IQzDOMNamedNodeList is an interface of its own, which every list has.
using IQzDOMElementList = TQzDOMElementList;
using IQzDOMAttrList = TQzDOMAttrList;

}  // namespace qz
