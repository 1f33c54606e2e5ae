#include <fstream>

#include "Fixture.h"
#include "ipc/uQzWSDLGenerator.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

constexpr std::string_view Namespace = "urn:shop";

Ref<TQzDOMDocument> ShopWSDL() {
  Ref<TQzDOMDocument> document = QzCreateWSDLDocument(Namespace);
  GenerateWSDL(*document, TypeOf<TShopModule>(), "Shop", "http://localhost:8080/soap/Shop?a=1&b=2", Namespace);
  return document;
}

std::vector<std::string> Names(TQzDOMElement* parent, std::string_view path) {
  std::vector<std::string> names;
  const Ref<TQzDOMElementList> elements = parent->CreateElementList(path);
  for (TQzDOMElement* element : *elements) names.push_back(element->GetAttribute("name"));
  return names;
}

/// The schema as a document of its own, with the declarations that it inherits.
std::string SchemaText(TQzDOMDocument& wsdl) {
  std::string text = wsdl.SelectSingleElement("wsdl:types/s:schema", {soRaise})->GetXML();
  text.insert(std::string_view("<s:schema").size(),
              Format(" xmlns:s=\"%s\" xmlns:tns=\"%s\"", QzSchemaNamespace, Namespace));
  return text;
}

void Save(const std::string& fileName, std::string_view text) { std::ofstream(fileName) << text; }

TEST(WSDL, ListsOneOperationPerNameWithItsInputsAndOutputs) {
  const Ref<TQzDOMDocument> wsdl = ShopWSDL();
  TQzDOMElement* root = wsdl->GetRootNode();
  // "add" is a second method of the name Add, which calls reach first; Secret and Private are not offered.
  EXPECT_EQ(Names(root, "wsdl:portType/wsdl:operation"),
            (std::vector<std::string>{"Add", "Echo", "Move", "Split", "Darker", "Mix", "Sum", "Later", "Inspect",
                                      "Stamp", "Tally", "Quote", "Count", "GetTitle", "SetTitle"}));
  TQzDOMElement* schema = wsdl->SelectSingleElement("wsdl:types/s:schema", {soRaise});
  const auto members = [&](std::string_view element) {
    return Names(schema, Format("s:element[@name=\"%s\"]/s:complexType/s:sequence/s:element", element));
  };
  EXPECT_EQ(members("Shop_Split"), (std::vector<std::string>{"Text"}));
  EXPECT_EQ(members("Shop_SplitResponse"), (std::vector<std::string>{"Head", "Tail"}));
  EXPECT_EQ(members("Shop_Move"), (std::vector<std::string>{"Spot", "DX", "DY"}));
  EXPECT_EQ(members("Shop_MoveResponse"), (std::vector<std::string>{"Spot"}));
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
  EXPECT_EQ(shades,
            (std::vector<std::string>{"shLight", "Light", "shDark", "Dark", "shDeep", "Deep", "shPale", "Pale"}));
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
  const Ref<TQzDOMDocument> single = QzCreateWSDLDocument(Namespace);
  EXPECT_EQ(resultType(*single),
            "<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"GreeterResult\"><s:complexType mixed=\"true\">"
            "<s:sequence><s:any minOccurs=\"0\" maxOccurs=\"unbounded\" processContents=\"lax\" /></s:sequence>"
            "</s:complexType></s:element>");
  const Ref<TQzDOMDocument> combined = QzCreateWSDLDocument(Namespace);
  combined->GetRootNode()->SetAttribute("xmlns:ext", "urn:ext");
  EXPECT_EQ(resultType(*combined),
            "<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"GreeterResult\" type=\"ext:IGreeter\" />");
}

TEST(WSDL, EscapesTheLocation) {
  const std::string xml = ShopWSDL()->GetXML();
  EXPECT_NE(xml.find("location=\"http://localhost:8080/soap/Shop?a=1&amp;b=2\""), std::string::npos);
  EXPECT_EQ(xml.find("a=1&b"), std::string::npos);
}

TEST(WSDL, XmllintCompilesTheSchemaAndValidatesAnswers) {
  const Ref<TQzDOMDocument> wsdl = ShopWSDL();
  const ScratchFolder folder;
  Save(folder / "shop.xsd", SchemaText(*wsdl));
  const auto validate = [&](std::string_view instance) {
    Save(folder / "answer.xml", instance);
    return RunCommand("xmllint --noout --schema " + folder / "shop.xsd" + " " + folder / "answer.xml" + " 2>&1");
  };
  const CommandResult valid =
      validate(R"(<Shop_SplitResponse xmlns="urn:shop"><Head>a</Head><Tail> b</Tail></Shop_SplitResponse>)");
  EXPECT_EQ(valid.Status, 0) << valid.Output;
  const CommandResult crate =
      validate(R"(<Shop_Inspect xmlns="urn:shop"><Crate><Title>box</Title><Shade>Dark</Shade><Spots><TSpot><X>1</X>)"
               R"(<Y>2</Y></TSpot></Spots></Crate></Shop_Inspect>)");
  EXPECT_EQ(crate.Status, 0) << crate.Output;
  EXPECT_NE(validate(R"(<Shop_SplitResponse xmlns="urn:shop"><Tail/></Shop_SplitResponse>)").Status, 0);
}

TEST(WSDL, ZeepReadsEveryOperation) {
  const ScratchFolder folder;
  Save(folder / "shop.wsdl", ShopWSDL()->GetXML());
  const CommandResult zeep =
      RunCommand(std::string(QZ_TEST_DIR) + "/zeep-signatures.py " + folder / "shop.wsdl" + " 2>&1");
  ASSERT_EQ(zeep.Status, 0) << zeep.Output;
  EXPECT_NE(zeep.Output.find("Split: Text: xsd:string -> Head: xsd:string, Tail: xsd:string"), std::string::npos)
      << zeep.Output;
  EXPECT_NE(zeep.Output.find("Move: Spot: ns0:TSpot, DX: xsd:int, DY: xsd:int -> Spot: ns0:TSpot"), std::string::npos)
      << zeep.Output;
}

}  // namespace
}  // namespace qz::test
