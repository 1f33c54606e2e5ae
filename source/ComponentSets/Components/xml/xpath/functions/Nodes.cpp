/*
 * Implements the XPath functions that ask about a node: its name, its value, its URIs and whether
 * it is nilled. The node is the candidate under test, or the one that a path argument selects.
 * TNodeFunction insists on a node, whereas TValueFunction also accepts a constant or another call,
 * since it needs only a value. Name and attribute matching follow the options of the equation that
 * the function stands in.
 */
#include "common/uQzTextParser.h"
#include "common/uQzVariants.h"
#include "xml/dom/Document.h"
#include "xml/sax/Namespaces.h"
#include "xml/xpath/functions/BuiltIn.h"

namespace qz::xpath {
namespace {

constexpr std::string_view AtMostOneArg = "The \"fn:%s(arg)\" function may contain 0 or 1 parameter, but not more!";

// A function of a node, which is the candidate unless a path names another.
class TNodeFunction : public TQzXPathFunction {
 protected:
  TQzDOMNode& NodeArgument(const Context& context) const {
    RequireCount(0, 1, "The \"fn:%s(node)\" function may only have 1 parameter!");
    return Node(context, "node");
  }

  TQzDOMNode& ArgArgument(const Context& context) const {
    RequireCount(0, 1, AtMostOneArg);
    return Node(context, "arg");
  }

 private:
  // The parameter's name serves only the messages. An argument that is not written as a path, such
  // as a number or a list, raises XPTY0004 without being evaluated.
  TQzDOMNode& Node(const Context& context, std::string_view parameter) const {
    if (GetCount() == 0) return context.Node();
    const std::string signature = Format("fn:%s(%s)", GetName(), parameter);
    if (auto* path = ParamAs<TQzXPathValueTerm>(0)) return GetXPathNodeParam(*path, context, signature);
    throw EQzXPathException("XPTY0004",
                            Format("The %s parameter of function \"%s\" must be a node!", parameter, signature));
  }
};

// A node that belongs to no document gives an empty text.
std::string DocumentURIOf(const TQzDOMNode& node) {
  const TQzDOMDocument* document = node.GetDocument();
  return document ? document->GetDocumentURI() : std::string();
}

// Tells whether the candidate has a text node among its direct children; it does not return the
// text. Deeper text does not count.
struct TQzXPathFnText : TQzXPathFunction {
  Variant Value(const Context& context) override {
    for (const TQzDOMNode* child : context.Node().EachChild()) {
      if (child->GetNodeType() == ntText) return true;
    }
    return false;
  }
};

struct TQzXPathFnNodeName : TNodeFunction {
  Variant Value(const Context& context) override {
    const TQzDOMNode& node = NodeArgument(context);
    const auto* attribute = dynamic_cast<const TQzDOMAttribute*>(&node);
    // A namespace declaration is named by the prefix it declares, whatever the match option says.
    if (attribute && attribute->IsNamespace()) return attribute->NamespacePrefix();
    if (GetEquation().GetMatchOption() == soQualifiedName) return node.GetQualifiedName();
    return node.GetLocalName();
  }
};

// Null for a node that is no element, false for an element without the attribute. With qualified
// names the attribute must be in the schema instance namespace; otherwise it is looked up as plain
// "nil" under the select options.
struct TQzXPathFnNilled : TNodeFunction {
  Variant Value(const Context& context) override {
    const TQzDOMElement* element = AsElement(&NodeArgument(context));
    if (!element) return Variant::Null();
    const TQzXPathEquation& equation = GetEquation();
    const TQzDOMAttribute* nil = equation.GetMatchOption() == soQualifiedName
                                     ? element->FindAttribute(XMLNamespace::SchemaInstance, "nil")
                                     : element->FindAttribute("nil", equation.GetSelectOptions());
    return nil && equation.GetCollation()->SameText(nil->GetNodeValue(), "true");
  }
};

struct TQzXPathFnData : TValueFunction {
  Variant Value(const Context& context) override { return QzVarToStr(ArgumentValue(context)); }
};

// Judges the argument by its first character while the expression is read, because the inherited
// ParseParams would accept a list as an ordinary term. The error therefore arises even if no
// candidate is ever evaluated further.
struct TQzXPathFnString : TQzXPathFnData {
  void ParseParams(TQzTextParser& parser) override {
    const std::string subject = "The arg parameter of function \"fn:string(arg)\"";
    parser.SkipWhile(' ');
    if (parser.CurrCharA() == '(') throw EQzXPathException("XPTY0004", subject + " may not be a sequence!");
    if (parser.CurrCharA() == '[') throw EQzXPathException("FOTY0014", subject + " may not be a map or array!");
    TQzXPathFnData::ParseParams(parser);
  }
};

struct TQzXPathFnBaseUri : TNodeFunction {
  Variant Value(const Context& context) override {
    TQzDOMNode& node = ArgArgument(context);
    const std::string uri = node.GetNamespaceURI();
    return uri.empty() ? DocumentURIOf(node) : uri;
  }
};

struct TQzXPathFnDocumentUri : TNodeFunction {
  Variant Value(const Context& context) override { return DocumentURIOf(ArgArgument(context)); }
};

}  // namespace

// The node's value is taken directly, so a namespace declaration gives its own value here, while
// TQzXPathValueTerm::Value would give Null.
Variant TValueFunction::ArgumentValue(const Context& context) const {
  RequireCount(0, 1, AtMostOneArg);
  if (GetCount() == 0) return context.Node().GetNodeValue();
  auto* path = ParamAs<TQzXPathValueTerm>(0);
  return path ? GetXPathNodeParam(*path, context, "fn:" + GetName() + "(arg)").GetNodeValue() : ValueOf(0, context);
}

void RegisterNodeFunctions() {
  RegisterXPathFunction<TQzXPathFnText>("text");
  RegisterXPathFunction<TQzXPathFnNodeName>("node-name");
  RegisterXPathFunction<TQzXPathFnNilled>("nilled");
  RegisterXPathFunction<TQzXPathFnString>("string");
  RegisterXPathFunction<TQzXPathFnData>("data");
  RegisterXPathFunction<TQzXPathFnBaseUri>("base-uri");
  RegisterXPathFunction<TQzXPathFnDocumentUri>("document-uri");
}

}  // namespace qz::xpath
