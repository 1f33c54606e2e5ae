#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Set.h"
#include "xml/dom/Collation.h"

namespace qz {

class TQzDOMAttribute;
class TQzDOMAttrList;
class TQzDOMDocument;
class TQzDOMElement;
class TQzDOMElementList;
class TQzDOMNode;
class TQzDOMNodeList;

/// The ordinals are the W3C node type codes.
enum class TQzDOMNodeType : uint8_t {
  ntUnknown,
  ntElement,
  ntAttribute,
  ntText,
  ntCDATA,
  ntEntityRef,
  ntEntity,
  ntProcessingInstruction,
  ntComment,
  ntDocument,
  ntDocumentType,
  ntDocumentFragment,
  ntNotation,
};
using enum TQzDOMNodeType;

/// The node types' display names, by ordinal.
inline constexpr std::array<std::string_view, 13> QzDOMNodeTypes = {
    "Unknown", "Element",   "Attribute",    "Text",
    "CDATA",   "EntityRef", "Entity",       "ProcessingInstruction",
    "Comment", "Document",  "DocumentType", "DocumentFragment",
    "Notation"};

/// Where a node goes. When the reference node is null or not there, rdpBefore means first and rdpAfter last.
enum class TQzDOMPosition { rdpFirst, rdpLast, rdpBefore, rdpAfter };
using enum TQzDOMPosition;
using TQzDOMAbsPosition = TQzDOMPosition;  ///< rdpFirst or rdpLast
using TQzDOMRelPosition = TQzDOMPosition;  ///< rdpBefore or rdpAfter

/// How a name or a path is looked up. Without a case option or a match option, the document's setting holds.
enum class TQzDOMSelectOption {
  soRaise,   ///< raise EQzDomNotFound when nothing matches
  soCreate,  ///< create what is missing
  soCaseSensitive,
  soCaseInsensitive,
  soLocalName,  ///< compare names without their prefixes
  soQualifiedName,
};
using enum TQzDOMSelectOption;
using TQzDOMSelectOptions = Set<TQzDOMSelectOption>;
using TQzDOMSelectCaseOption = TQzDOMSelectOption;   ///< soCaseSensitive or soCaseInsensitive
using TQzDOMSelectMatchOption = TQzDOMSelectOption;  ///< soLocalName or soQualifiedName

/// What a lookup does when nothing matches.
enum class TQzDOMSelectCheckOption { coReturnNil, coCreate, coRaise };
using enum TQzDOMSelectCheckOption;
using TQzDOMSelectCheckOptions = Set<TQzDOMSelectCheckOption>;

enum class TQzDOMLoadState { lsUninitialized, lsLoading, lsLoaded, lsInteractive, lsComplete };
using enum TQzDOMLoadState;

enum class TQzDOMNodeNameType { nntLocalName, nntQualifiedName };
using enum TQzDOMNodeNameType;

/// Which nodes of its owner a list shows.
enum class TQzDOMListContent { Children, Attributes, Elements, CharNodes, Namespaces };

// The settings of a new document, and of every node outside one. Change them before other threads use the DOM.
inline TQzDOMSelectMatchOption DefaultSelectMatchOption = soQualifiedName;
inline TQzDOMSelectCheckOption DefaultSelectCheckOption = coRaise;
inline constinit TQzXPathCollationClass DefaultXPathCollation = TQzXPathCollationASCIICI::Class();
/// Despite its name: whether white space is preserved where no xml:space attribute decides.
inline bool DefaultPreserveCase = false;

QZ_EXCEPTION(EQzDomException, Exception);
QZ_EXCEPTION(EQzDomStringSize, EQzDomException);
QZ_EXCEPTION(EQzDomHierarchyRequest, EQzDomException);
QZ_EXCEPTION(EQzDomIndexSize, EQzDomException);
QZ_EXCEPTION(EQzDomInUseAttribute, EQzDomException);
QZ_EXCEPTION(EQzDomInvalidAcces, EQzDomException);
QZ_EXCEPTION(EQzDomInvalidCharacter, EQzDomException);
QZ_EXCEPTION(EQzDomInvalidModification, EQzDomException);
QZ_EXCEPTION(EQzDomInvalidState, EQzDomException);
QZ_EXCEPTION(EQzDomNamespace, EQzDomException);
QZ_EXCEPTION(EQzDomNotFound, EQzDomException);
QZ_EXCEPTION(EQzDomNotSupported, EQzDomException);
QZ_EXCEPTION(EQzDomNoDataAllowed, EQzDomException);
QZ_EXCEPTION(EQzDomNoModificationAllowed, EQzDomException);
QZ_EXCEPTION(EQzDomSyntax, EQzDomException);
QZ_EXCEPTION(EQzDomTypeMismatch, EQzDomException);
QZ_EXCEPTION(EQzDomValidation, EQzDomException);
QZ_EXCEPTION(EQzDomWrongDocument, EQzDomException);

}  // namespace qz
