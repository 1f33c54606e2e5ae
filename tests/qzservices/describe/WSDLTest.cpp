/*
 * Checks the WSDL that GenerateWSDL writes into a document made by QzCreateWSDLDocument, and the
 * rule for names that it shares with GenerateJS. Most tests describe a module class and then read
 * names and types back by path. Others hand the result to outside readers: xmllint compiles the
 * schema, cut out by SchemaText, and validates sample messages against it, and a zeep script reads
 * the whole description. Small modules declared between the tests supply the special cases:
 * headers by direction, a module without operations, and arrays with unusual items.
 */
#include <fstream>

#include "Fixture.h"
#include "common/uQzXSTypes.h"
#include "ipc/uQzJSGenerator.h"
#include "ipc/uQzWSDLGenerator.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

// The sample messages below spell this out as xmlns="urn:shop". If only one of the two changed,
// xmllint would find no declaration for their root elements.
constexpr std::string_view Namespace = "urn:shop";

Ref<TQzDOMDocument> ShopWSDL() {
  Ref<TQzDOMDocument> document = QzCreateWSDLDocument(Namespace);
  // The address has a query for the sake of its ampersand, which EscapesTheLocation looks for in
  // the XML.
  GenerateWSDL(*document, TypeOf<TShopModule>(), "Shop", "http://localhost:8080/soap/Shop?a=1&b=2", Namespace);
  return document;
}

std::vector<std::string> Names(TQzDOMElement* parent, std::string_view path) {
  std::vector<std::string> names;
  // The names come in document order. A path that matches nothing gives an empty list, so a
  // mistyped path looks the same as an absent element.
  const Ref<TQzDOMElementList> elements = parent->CreateElementList(path);
  for (TQzDOMElement* element : *elements) names.push_back(element->GetAttribute("name"));
  return names;
}

/// The schema as a document of its own, with the declarations that it inherits.
std::string SchemaText(TQzDOMDocument& wsdl) {
  std::string text = wsdl.SelectSingleElement("wsdl:types/s:schema", {soRaise})->GetXML();
  // The insertion point is 9 characters in, just behind the tag's name, so the text has to begin
  // with exactly "<s:schema". The prefixes s and tns are declared further up in the WSDL; without
  // them here, a reference such as "tns:TShade" would mean nothing in the separate file. If GetXML
  // wrote them itself, each would appear twice and the text would no longer be well-formed.
  text.insert(std::string_view("<s:schema").size(),
              Format(" xmlns:s=\"%s\" xmlns:tns=\"%s\"", QzSchemaNamespace, Namespace));
  return text;
}

// The stream lives only for this statement, so the file is complete and closed when the next
// command reads it.
void Save(const std::string& fileName, std::string_view text) { std::ofstream(fileName) << text; }

TEST(WSDL, ListsOneOperationPerNameWithItsInputsAndOutputs) {
  const Ref<TQzDOMDocument> wsdl = ShopWSDL();
  TQzDOMElement* root = wsdl->GetRootNode();
  // "add" is a second method of the name Add, which calls reach first; Secret and Private are not offered.
  EXPECT_EQ(Names(root, "wsdl:portType/wsdl:operation"),
            (std::vector<std::string>{"Add", "Echo", "Move", "Split", "Darker", "Mix", "Sum", "Later", "Inspect",
                                      "Stamp", "Tally", "Quote", "Count", "GetTitle", "SetTitle"}));
  TQzDOMElement* schema = wsdl->SelectSingleElement("wsdl:types/s:schema", {soRaise});
  // Lists the members of one message. A request element is named after the module and the
  // operation, as in "Shop_Split", and its answer adds "Response".
  const auto members = [&](std::string_view element) {
    return Names(schema, Format("s:element[@name=\"%s\"]/s:complexType/s:sequence/s:element", element));
  };
  EXPECT_EQ(members("Shop_Split"), (std::vector<std::string>{"Text"}));
  // Head and Tail appear only in the answer, as they are handed out and not taken in. Spot of Move
  // stands on both sides, because the caller sends it and gets it back.
  EXPECT_EQ(members("Shop_SplitResponse"), (std::vector<std::string>{"Head", "Tail"}));
  EXPECT_EQ(members("Shop_Move"), (std::vector<std::string>{"Spot", "DX", "DY"}));
  EXPECT_EQ(members("Shop_MoveResponse"), (std::vector<std::string>{"Spot"}));
  // A function's result becomes a member named after the method, "Add" plus "Result".
  EXPECT_EQ(members("Shop_AddResponse"), (std::vector<std::string>{"AddResult"}));
  // The header parameter travels in the SOAP header, as the element of its class.
  EXPECT_EQ(members("Shop_Stamp"), (std::vector<std::string>{}));
  EXPECT_TRUE(schema->SelectSingleElement("s:element[@name=\"TStockHeader\"]"));
}

TEST(WSDL, DescribesTypesAsTheSerializerWritesThem) {
  const Ref<TQzDOMDocument> wsdl = ShopWSDL();
  TQzDOMElement* schema = wsdl->SelectSingleElement("wsdl:types/s:schema", {soRaise});
  // The hint renames Label and hides Secret; the event is no member of the data.
  EXPECT_EQ(Names(schema, "s:complexType[@name=\"TCrate\"]/s:sequence/s:element"),
            (std::vector<std::string>{"Title", "Shade", "Spots", "Inner"}));
  std::vector<std::string> shades;
  const Ref<TQzDOMElementList> values =
      schema->CreateElementList("s:simpleType[@name=\"TShade\"]/s:restriction/s:enumeration");
  for (TQzDOMElement* value : *values) {
    shades.push_back(value->GetAttribute("value"));
  }
  // Each value is listed with and without its prefix, so four members give eight entries. The
  // Inspect message that xmllint validates further down sends "Dark" and would be refused if only
  // "shDark" were listed.
  EXPECT_EQ(shades,
            (std::vector<std::string>{"shLight", "Light", "shDark", "Dark", "shDeep", "Deep", "shPale", "Pale"}));
  // Gives the declared type of one member of a message. The prefix tells where that type is
  // defined: "s:" is XML Schema itself, "tns:" is the schema of this document.
  const auto typeOf = [&](std::string_view element, std::string_view member) {
    return schema
        ->SelectSingleElement(
            Format("s:element[@name=\"%s\"]/s:complexType/s:sequence/s:element[@name=\"%s\"]", element, member),
            {soRaise})
        ->GetAttribute("type");
  };
  EXPECT_EQ(typeOf("Shop_Mix", "Shades"), "s:string");  // "[shLight,shDeep]"
  EXPECT_EQ(typeOf("Shop_Sum", "Values"), "tns:ArrayOfInt");
  EXPECT_EQ(typeOf("Shop_Later", "When"), "s:dateTime");
  EXPECT_EQ(typeOf("Shop_Darker", "Shade"), "tns:TShade");
  // An array is a named type of its own whose sequence holds the item, so the member refers to
  // "tns:ArrayOfInt" and only the item has the type "s:int".
  EXPECT_EQ(schema->SelectSingleElement("s:complexType[@name=\"ArrayOfInt\"]/s:sequence/s:element", {soRaise})
                ->GetAttribute("type"),
            "s:int");
  // A list's content is open.
  EXPECT_TRUE(schema->SelectSingleElement("s:complexType[@name=\"TObjectListOfTCrate\"]/s:sequence/s:any"));
}

TEST(WSDL, LeavesATypeOpenWhenItsPrefixIsNotDeclared) {
  const auto resultType = [](TQzDOMDocument& document) {
    GenerateWSDL(document, TypeOf<TDocModule>(), "Docs", "http://localhost/soap/Docs", Namespace);
    return document
        .SelectSingleElement("wsdl:types/s:schema/s:element[@name=\"Docs_GreeterResponse\"]//s:element", {soRaise})
        ->GetXML();
  };
  // Nothing declares the prefix ext in this document, so a reference to "ext:IGreeter" could not
  // be resolved. The element gets a nested type that accepts any content instead.
  const Ref<TQzDOMDocument> single = QzCreateWSDLDocument(Namespace);
  EXPECT_EQ(resultType(*single),
            "<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"GreeterResult\"><s:complexType mixed=\"true\">"
            "<s:sequence><s:any minOccurs=\"0\" maxOccurs=\"unbounded\" processContents=\"lax\" /></s:sequence>"
            "</s:complexType></s:element>");
  const Ref<TQzDOMDocument> combined = QzCreateWSDLDocument(Namespace);
  // The prefix has to be declared before the generator runs, since that is what makes it write the
  // type by name.
  combined->GetRootNode()->SetAttribute("xmlns:ext", "urn:ext");
  EXPECT_EQ(resultType(*combined),
            "<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"GreeterResult\" type=\"ext:IGreeter\" />");
}

/// Headers of each direction on one method that only known callers may call, and a method that SOAP is not offered.
class THeaderModule : public TComponent {
 public:
  // Each direction needs a header class of its own, because messages and parts are named after the
  // class: "Headers.TTrace" gives the part "TTrace" and the message "Hdr_PingTTrace".
  class TTrace : public TQzInvokableMethodHeader {
    QZ_CLASS(TTrace) { t.Name("Headers.TTrace"); }
  };
  class TReply : public TQzInvokableMethodHeader {
    QZ_CLASS(TReply) { t.Name("Headers.TReply"); }
  };
  class TTrouble : public TQzInvokableMethodHeader {
    QZ_CLASS(TTrouble) { t.Name("Headers.TTrouble"); }
  };
  class TBoth : public TQzInvokableMethodHeader {
    QZ_CLASS(TBoth) { t.Name("Headers.TBoth"); }
  };

  using TComponent::TComponent;
  // The test passes only the class to GenerateWSDL and creates no module, so these bodies are
  // never run.
  void Ping() {}
  void Quiet() {}
  // The four directions are in, out, fault and both. Ping also asks for authenticated callers, and
  // the test finds the session header in its input beside the headers listed here. Quiet is
  // registered without SOAP among its attributes, so no "Hdr_Quiet" element may appear.
  QZ_CLASS(THeaderModule) {
    t.Name("Headers.THeaderModule")
        .Method<&THeaderModule::Ping>(
            "Ping", QzInvokableMethod({invSOAP}, invAuthenticated, false),
            QzInvokableMethodHeader(TypeOf<TTrace>(), shdIn), QzInvokableMethodHeader(TypeOf<TReply>(), shdOut),
            QzInvokableMethodHeader(TypeOf<TTrouble>(), shdFault), QzInvokableMethodHeader(TypeOf<TBoth>(), shdInOut))
        .Method<&THeaderModule::Quiet>("Quiet", mvPublic);
  }
};

TEST(WSDL, BindsEachHeaderInItsDirection) {
  const Ref<TQzDOMDocument> wsdl = QzCreateWSDLDocument(Namespace);
  GenerateWSDL(*wsdl, TypeOf<THeaderModule>(), "Hdr", "http://localhost/soap/Hdr", Namespace);
  TQzDOMElement* root = wsdl->GetRootNode();
  // Seven messages come from one operation: the request, the answer, the session header and the
  // four declared headers. TReply has a message, and an element in the schema, although no binding
  // below lists it.
  EXPECT_EQ(Names(root, "wsdl:message"),
            (std::vector<std::string>{"Hdr_PingSoapIn", "Hdr_PingSoapOut", "Hdr_PingTQzAppServerSessionHeader",
                                      "Hdr_PingTTrace", "Hdr_PingTReply", "Hdr_PingTTrouble", "Hdr_PingTBoth"}));
  // Collects the header parts of one binding and direction. The prefix is a parameter because SOAP
  // 1.1 and 1.2 each have a header element in a namespace of their own.
  const auto headers = [&](std::string_view binding, std::string_view prefix, std::string_view direction) {
    std::vector<std::string> parts;
    const Ref<TQzDOMElementList> entries = root->CreateElementList(
        Format("wsdl:binding[@name=\"%s\"]/wsdl:operation/wsdl:%s/%s:header", binding, direction, prefix));
    for (TQzDOMElement* entry : *entries) parts.push_back(entry->GetAttribute("part"));
    return parts;
  };
  // A header that only goes out is not listed; one that only comes in is not in the answer.
  for (const auto& [binding, prefix] : {std::pair{"HdrSoap", "soap"}, std::pair{"HdrSoap12", "soap12"}}) {
    EXPECT_EQ(headers(binding, prefix, "input"),
              (std::vector<std::string>{"TTrace", "TBoth", "TQzAppServerSessionHeader"}));
    // The fault header is listed with the output. Only TBoth appears on both sides.
    EXPECT_EQ(headers(binding, prefix, "output"), (std::vector<std::string>{"TTrouble", "TBoth"}));
  }
  TQzDOMElement* schema = wsdl->SelectSingleElement("wsdl:types/s:schema", {soRaise});
  EXPECT_TRUE(schema->SelectSingleElement("s:element[@name=\"TReply\"]"));
  EXPECT_FALSE(schema->SelectSingleElement("s:element[@name=\"Hdr_Quiet\"]"));

  // A second run finds everything that the first added, and the schema still compiles.
  const std::string once = wsdl->GetXML();
  GenerateWSDL(*wsdl, TypeOf<THeaderModule>(), "Hdr", "http://localhost/soap/Hdr", Namespace);
  EXPECT_EQ(wsdl->GetXML(), once);
  const Ref<TQzDOMDocument> shop = ShopWSDL();
  // This run passes an address without the query, and the service must still appear only once.
  GenerateWSDL(*shop, TypeOf<TShopModule>(), "Shop", "http://localhost:8080/soap/Shop", Namespace);
  EXPECT_EQ(Names(shop->GetRootNode(), "wsdl:service"), (std::vector<std::string>{"Shop"}));
  const ScratchFolder folder;
  // XML Schema forbids two global declarations of the same kind and name, so xmllint would refuse
  // this file if the second run had added any type or element again.
  Save(folder / "twice.xsd", SchemaText(*shop));
  // The default namespace covers A and B as well as the root, so the message is valid only if the
  // schema declares its local elements as qualified.
  Save(folder / "add.xml", R"(<Shop_Add xmlns="urn:shop"><A>1</A><B>2</B></Shop_Add>)");
  const CommandResult lint =
      RunCommand("xmllint --noout --schema " + folder / "twice.xsd" + " " + folder / "add.xml" + " 2>&1");
  EXPECT_EQ(lint.Status, 0) << lint.Output;
}

/// A module that offers SOAP nothing.
class TQuietModule : public TComponent {
 public:
  using TComponent::TComponent;
  void Quiet() {}
  QZ_CLASS(TQuietModule) { t.Name("Headers.TQuietModule").Method<&TQuietModule::Quiet>("Quiet", mvPublic); }
};

TEST(WSDL, DescribesAModuleWithoutOperations) {
  const Ref<TQzDOMDocument> wsdl = QzCreateWSDLDocument(Namespace);
  GenerateWSDL(*wsdl, TypeOf<TQuietModule>(), "Quiet", "http://localhost/soap/Quiet", Namespace);
  TQzDOMElement* root = wsdl->GetRootNode();
  // The session header's element and its type, and nothing else.
  EXPECT_EQ(Names(root, "wsdl:types/s:schema/s:element"), (std::vector<std::string>{"TQzAppServerSessionHeader"}));
  // The wildcard counts every child of the schema, so a leftover type would show here even if it
  // had no name to list.
  EXPECT_EQ(root->CreateElementList("wsdl:types/s:schema/*")->Count(), 2);
  EXPECT_EQ(Names(root, "wsdl:message"), (std::vector<std::string>{}));
  EXPECT_EQ(root->CreateElementList("wsdl:portType/*")->Count(), 0);
  // The frame is complete even with nothing to call: a binding for each SOAP version, and a port
  // of the same name for each.
  EXPECT_EQ(Names(root, "wsdl:binding"), (std::vector<std::string>{"QuietSoap", "QuietSoap12"}));
  EXPECT_EQ(root->CreateElementList("wsdl:binding/wsdl:operation")->Count(), 0);
  EXPECT_EQ(Names(root, "wsdl:service/wsdl:port"), (std::vector<std::string>{"QuietSoap", "QuietSoap12"}));
}

// The generators name what they write after the name they are given, so they hold it to a module's rules.
TEST(WSDL, AndTheProxyRefuseANameThatAModuleCouldNotHave) {
  // Each name breaks the rule in its own way: a hyphen, a space, no first character at all, a
  // digit in front, and a dot.
  for (const std::string_view name : {"my-store", "my store", "", "2nd", "a.b"}) {
    const std::string refused = Format(
        "EComponentError: The module name \"%s\" cannot be used: a module's name must begin with a letter or \"_\" "
        "and hold only letters, digits and \"_\", since its WSDL and its JavaScript proxy are named after it!",
        name);
    const Ref<TQzDOMDocument> wsdl = QzCreateWSDLDocument(Namespace);
    // The name has to be checked before anything is written. The document must read the same after
    // the exception, so that a refused module leaves no half-written parts among others described
    // in it.
    const std::string before = wsdl->GetXML();
    EXPECT_RAISES(GenerateWSDL(*wsdl, TypeOf<TQuietModule>(), name, "http://localhost/soap/x", Namespace), refused);
    EXPECT_EQ(wsdl->GetXML(), before);
    EXPECT_RAISES(GenerateJS(TypeOf<TQuietModule>(), name), refused);
  }
  // An underscore in front and a digit at the end are both allowed, and the name becomes the
  // script's function name unchanged.
  EXPECT_NE(GenerateJS(TypeOf<TQuietModule>(), "_my_store2").find("function _my_store2() {"), std::string::npos);
}

/// Arrays whose items are sets, arrays and nullable schema values.
class TItemModule : public TComponent {
 public:
  using TComponent::TComponent;
  int Sets(std::vector<Set<TShade>> Values) { return static_cast<int>(Values.size()); }
  int Grid(std::vector<std::vector<int>> Rows) { return static_cast<int>(Rows.size()); }
  int Maybe(std::vector<TXsInt> Values) { return static_cast<int>(Values.size()); }
  QZ_CLASS(TItemModule) {
    t.Name("Items.TItemModule")
        .Method<&TItemModule::Sets>("Sets", {"Values"})
        .Method<&TItemModule::Grid>("Grid", {"Rows"})
        .Method<&TItemModule::Maybe>("Maybe", {"Values"});
  }
};

TEST(WSDL, TypesArrayItemsLikeAnyOtherElement) {
  const Ref<TQzDOMDocument> wsdl = QzCreateWSDLDocument(Namespace);
  GenerateWSDL(*wsdl, TypeOf<TItemModule>(), "Items", "http://localhost/soap/Items", Namespace);
  TQzDOMElement* schema = wsdl->SelectSingleElement("wsdl:types/s:schema", {soRaise});
  std::vector<std::string> items;
  const Ref<TQzDOMElementList> types = schema->CreateElementList("s:complexType");
  for (TQzDOMElement* type : *types) {
    // Takes the first element of each sequence, which is the item for an array type. A type
    // without such an element is passed over.
    if (TQzDOMElement* item = type->SelectSingleElement("s:sequence/s:element")) {
      items.push_back(type->GetAttribute("name") + ": " + item->GetAttribute("name") + " " +
                      item->GetAttribute("type"));
    }
  }
  // A set travels as text; a nullable schema value is typed as the value it holds.
  EXPECT_EQ(items, (std::vector<std::string>{"ArrayOfSetOfTShade: SetOfTShade s:string",
                                             "ArrayOfArrayOfInt: ArrayOfInt tns:ArrayOfInt", "ArrayOfInt: int s:int",
                                             "TQzAppServerSessionHeader: SessionId s:string"}));
  // And the schema compiles.
  const ScratchFolder folder;
  Save(folder / "items.xsd", SchemaText(*wsdl));
  // The message holds one row with the values 1 and 2. Inside Rows, each item is an element named
  // after its type, first "ArrayOfInt" and then "int".
  Save(folder / "grid.xml",
       R"(<Items_Grid xmlns="urn:shop"><Rows><ArrayOfInt><int>1</int><int>2</int></ArrayOfInt></Rows></Items_Grid>)");
  const CommandResult lint =
      RunCommand("xmllint --noout --schema " + folder / "items.xsd" + " " + folder / "grid.xml" + " 2>&1");
  EXPECT_EQ(lint.Status, 0) << lint.Output;
}

TEST(WSDL, EscapesTheLocation) {
  const std::string xml = ShopWSDL()->GetXML();
  EXPECT_NE(xml.find("location=\"http://localhost:8080/soap/Shop?a=1&amp;b=2\""), std::string::npos);
  // The escaped address cannot match this text, since "amp;" follows its ampersand, so a hit would
  // be an unescaped one.
  EXPECT_EQ(xml.find("a=1&b"), std::string::npos);
}

TEST(WSDL, XmllintCompilesTheSchemaAndValidatesAnswers) {
  const Ref<TQzDOMDocument> wsdl = ShopWSDL();
  const ScratchFolder folder;
  Save(folder / "shop.xsd", SchemaText(*wsdl));
  // Each call overwrites the same answer.xml, which works because xmllint has finished with it
  // when RunCommand returns its status and output.
  const auto validate = [&](std::string_view instance) {
    Save(folder / "answer.xml", instance);
    return RunCommand("xmllint --noout --schema " + folder / "shop.xsd" + " " + folder / "answer.xml" + " 2>&1");
  };
  const CommandResult valid =
      validate(R"(<Shop_SplitResponse xmlns="urn:shop"><Head>a</Head><Tail> b</Tail></Shop_SplitResponse>)");
  EXPECT_EQ(valid.Status, 0) << valid.Output;
  // Inner is left out and the message must still be valid, so a crate without an inner crate can
  // be sent.
  const CommandResult crate =
      validate(R"(<Shop_Inspect xmlns="urn:shop"><Crate><Title>box</Title><Shade>Dark</Shade><Spots><TSpot><X>1</X>)"
               R"(<Y>2</Y></TSpot></Spots></Crate></Shop_Inspect>)");
  EXPECT_EQ(crate.Status, 0) << crate.Output;
  // Head is missing, which the schema has to refuse. Without this check, a schema that accepts
  // anything would pass. The two valid messages before it show that the failure does not come from
  // a schema that fails to compile.
  EXPECT_NE(validate(R"(<Shop_SplitResponse xmlns="urn:shop"><Tail/></Shop_SplitResponse>)").Status, 0);
}

TEST(WSDL, ZeepReadsEveryOperation) {
  const ScratchFolder folder;
  Save(folder / "shop.wsdl", ShopWSDL()->GetXML());
  const CommandResult zeep =
      RunCommand(std::string(QZ_TEST_DIR) + "/zeep-signatures.py " + folder / "shop.wsdl" + " 2>&1");
  // The test stops here if the script fails, since the signatures sought below would then be
  // missing for another reason.
  ASSERT_EQ(zeep.Status, 0) << zeep.Output;
  EXPECT_NE(zeep.Output.find("Split: Text: xsd:string -> Head: xsd:string, Tail: xsd:string"), std::string::npos)
      << zeep.Output;
  // Spot is on both sides of the arrow, so a client sees that Move takes a spot and returns it.
  // The search is for part of the output, so other operations do not affect it.
  EXPECT_NE(zeep.Output.find("Move: Spot: ns0:TSpot, DX: xsd:int, DY: xsd:int -> Spot: ns0:TSpot"), std::string::npos)
      << zeep.Output;
}

}  // namespace
}  // namespace qz::test
