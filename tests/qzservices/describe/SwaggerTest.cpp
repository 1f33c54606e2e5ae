/*
 * Checks the Swagger 1.2 declaration that GenerateApiDeclaration writes for a module class and a
 * kind of call. Declaration parses the generated text into a JSON tree, At turns the node that a
 * path selects back into JSON text, and Routes flattens the operations into verbs and paths, so
 * the tests mostly compare plain strings. Indexes such as apis[0] rest on the order in which the
 * operations are written, so a method added to a fixture class can shift what these paths select.
 * One test hands the text to Python, so that the library's own parser is not the only judge of it.
 */
#include <fstream>

#include "Fixture.h"
#include "ipc/uQzSwaggerGenerator.h"
#include "support/Testing.h"
#include "xml/uQzJSON.h"

namespace qz::test {
namespace {

Ref<TQzJSONDocument> Declaration(const TTypeInfo* moduleClass, TQzInvokerMainType mainType) {
  return TQzJSONDocument::CreateFromJSON(GenerateApiDeclaration(moduleClass, mainType, "http://localhost/json/"));
}

/// The JSON of what a path selects.
std::string At(const Ref<TQzJSONDocument>& document, std::string_view path) {
  // A path that selects nothing gives the bare word none. A JSON string of that text would carry
  // its quotes, so the two cannot be confused.
  TQzJSONBase* node = document->SelectSingleNode(path);
  return node ? node->GetAsJSON() : "none";
}

/// "verb path" for each operation.
std::vector<std::string> Routes(const Ref<TQzJSONDocument>& document) {
  std::vector<std::string> routes;
  TQzJSONBase* apis = document->SelectSingleNode("$.apis")->GetAsArray();
  for (int i = 0; i < apis->Count(); ++i) {
    TQzJSONBase* api = apis->Item(i);
    TQzJSONBase* operations = api->GetMember("operations")->GetAsArray();
    // One entry can hold several operations: for JSON calls "/Add" yields both "GET /Add" and
    // "POST /Add". The REST store has an entry per verb instead, so "GET /Item" is apis[0] and
    // "POST /Item" is apis[2].
    for (int j = 0; j < operations->Count(); ++j) {
      routes.push_back(operations->Item(j)->GetMember("method")->GetAsString() + " " +
                       api->GetMember("path")->GetAsString());
    }
  }
  return routes;
}

TEST(Swagger, IsJSONThatOtherToolsRead) {
  const ScratchFolder folder;
  for (const auto mainType : {imtJSON, imtJSONP, imtREST, imtSOAP}) {
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before Python opens it.
    std::ofstream(folder / "api.json") << GenerateApiDeclaration(TypeOf<TShopModule>(), mainType, "/json/");
    const CommandResult python = RunCommand(
        "/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d[\"swaggerVersion\"])' " +
        folder / "api.json" + " 2>&1");
    // A parse error fails here too: 2>&1 puts Python's message into Output, which then differs
    // from "1.2".
    EXPECT_EQ(python.Output, "1.2\n") << static_cast<int>(mainType);
  }
}

TEST(Swagger, MapsRESTNamesToVerbs) {
  const auto store = Declaration(TypeOf<TStoreModule>(), imtREST);
  // GetItem becomes "GET /Item", its verb taken off the name. "/Getaway" keeps its first letters
  // and answers POST, so beginning with "Get" does not by itself make a GET route.
  EXPECT_EQ(Routes(store), (std::vector<std::string>{"GET /Item", "PUT /Item", "POST /Item", "PROPPATCH /Item",
                                                     "DELETE /Item", "POST /Getaway", "GET /"}));
  EXPECT_EQ(At(store, "$.apis[0].operations[0].nickname"), "\"GetItem\"");
  EXPECT_EQ(At(store, "$.apis[0].operations[0].parameters[0]"),
            R"({"name": "id", "paramType": "query", "description": "", "required": true, "type": "integer", )"
            R"("format": "int32"})");
  // A POST takes one body parameter, whose type names a model that holds the fields, where the GET
  // above lists its argument as a query parameter. The texts are compared as written, so the order
  // of members counts: paramType stands second there and last here.
  EXPECT_EQ(At(store, "$.apis[2].operations[0].parameters[0]"),
            R"({"name": "UpdateItemParams", "description": "", "required": true, "type": "UpdateItemParams", )"
            R"("paramType": "body"})");
  EXPECT_EQ(At(store, "$.models.UpdateItemParams.properties.Name"),
            R"({"description": "", "required": true, "type": "string"})");
}

TEST(Swagger, DescribesJSONCallsAsTheInvokerAnswersThem) {
  const auto shop = Declaration(TypeOf<TShopModule>(), imtJSON);
  // Every method answers GET and POST, "add" beside "Add" as the class lists them; events have no leading slash.
  const std::vector<std::string> routes = Routes(shop);
  EXPECT_EQ(std::vector<std::string>(routes.begin(), routes.begin() + 6),
            (std::vector<std::string>{"GET /Add", "POST /Add", "GET /add", "POST /add", "GET /Echo", "POST /Echo"}));
  EXPECT_EQ(routes.back(), "EVENT OnAdded");
  EXPECT_EQ(At(shop, "$.apis[1].operations[1].parameters[0].name"), "\"addParams\"");

  EXPECT_EQ(At(shop, "$.apis[0].operations[0].summary"), "\"Adds two numbers\"");
  // Only CR LF pairs become "<br/>": JSON escapes any other break.
  const TQzJSONBase* apis = shop->SelectSingleNode("$.apis")->GetAsArray();
  // Quote is found by its path, so its position does not matter. If it were absent, the text would
  // stay "none" and the comparison would fail.
  std::string quoteSummary = "none";
  for (int i = 0; i < apis->Count(); ++i) {
    if (apis->Item(i)->GetMember("path")->GetAsString() == "/Quote") {
      quoteSummary = At(shop, Format("$.apis[%d].operations[0].summary", i));
    }
  }
  EXPECT_EQ(quoteSummary, R"("Quotes\nthe\u2028text<br\/>in full")");
  EXPECT_EQ(At(shop, "$.apis[0].operations[0].type"), "\"integer\"");
  EXPECT_EQ(At(shop, "$.apis[0].operations[0].parameters[0].defaultValue"), "\"1\"");
  EXPECT_EQ(At(shop, "$.apis[0].operations[0].responseMessages"), R"([{"code": "400", "message": "Bad"}])");
  EXPECT_EQ(At(shop, "$.apis[0].operations[1].parameters[0].name"), "\"AddParams\"");
  // A caller who must be known is asked for the session header.
  EXPECT_EQ(At(shop, "$.apis[2].operations[0].authorizations.basicAuth.type"), "\"basicAuth\"");
  // Entry 2 is Echo, after Add and add. The session header follows the method's own parameter,
  // which has index 0.
  EXPECT_EQ(At(shop, "$.apis[2].operations[0].parameters[1].name"), "\"sessionHeader\"");

  // Answers with var or out parameters are one object, keyed as the invoker writes it.
  EXPECT_EQ(At(shop, "$.models.Count"),
            R"({"id": "Count", "properties": {"countResult": {"type": "integer", "format": "int32"}, )"
            R"("words": {"type": "integer", "format": "int32"}}, "required": ["countResult", "words"]})");
  // Split and Move list no result of their own, only the parameters they hand back. Names begin in
  // lower case here, while the WSDL keeps "Head" and "Tail".
  EXPECT_EQ(At(shop, "$.models.Split.required"), R"(["head", "tail"])");
  EXPECT_EQ(At(shop, "$.models.Move.required"), R"(["spot"])");
  EXPECT_EQ(At(shop, "$.models.TCrate.required"), R"(["title", "shade", "spots", "inner"])")
      << At(shop, "$.models.TCrate");
}

TEST(Swagger, ModelsEnumerationsAndSets) {
  const auto shop = Declaration(TypeOf<TShopModule>(), imtJSON);
  EXPECT_EQ(At(shop, "$.models.TShade.properties.asInt.enum"), "[0, 1, 2, 3]");
  EXPECT_EQ(At(shop, "$.models.TShade.properties.asString.enum"), R"(["shLight", "shDark", "shDeep", "shPale"])");
  // Every value of a set of four members lies between 0 and 15.
  EXPECT_EQ(At(shop, "$.models.SetOfTShade.properties.asInt"),
            R"({"type": "integer", "description": "", "minimum": 0, "maximum": 15})")
      << At(shop, "$.models");
}

TEST(Swagger, WritesDocumentedDefaults) {
  const auto docs = Declaration(TypeOf<TDocModule>(), imtJSON);
  const auto defaultOf = [&](int index) {
    return At(docs, Format("$.apis[0].operations[0].parameters[%d].defaultValue", index));
  };
  EXPECT_EQ(defaultOf(0), "\"abc\"");
  EXPECT_EQ(defaultOf(1), "\"abc\"");  // Only enclosing quotes go.
  EXPECT_EQ(defaultOf(2), "\"10\"");
  EXPECT_EQ(defaultOf(6), "none");
  EXPECT_EQ(defaultOf(9), "none");  // A record has no default of its own.
  // An empty default is still written, as "", which differs from having no default at all, "none".
  EXPECT_EQ(defaultOf(10), "\"\"");
}

TEST(Swagger, StartsJSONPCallsWithTheCallback) {
  const auto shop = Declaration(TypeOf<TShopModule>(), imtJSONP);
  const auto& document = shop;
  EXPECT_EQ(document->SelectSingleNode("$.apis[0].operations[0].produces")->Count(), 1);
  EXPECT_EQ(document->SelectSingleNode("$.apis[0].operations[0].produces[0]")->GetAsString(), "application/javascript");
  // The callback takes index 0, so the method's own parameters are counted from 1 in this
  // declaration.
  EXPECT_EQ(At(shop, "$.apis[0].operations[0].parameters[0].name"), "\"callback\"");
}

}  // namespace
}  // namespace qz::test
