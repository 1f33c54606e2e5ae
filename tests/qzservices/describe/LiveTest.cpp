/*
 * Starts a real server on a loopback port and lets node, zeep and xmllint work with the generated
 * proxies, WSDL and Swagger declaration. The Live fixture owns the server, its session manager and
 * two modules; each test generates or fetches a description, hands it to a tool or sends the calls
 * itself, and checks the exit status or the text that comes back. LiveRoundtrip adds a module that
 * echoes values, to show that each kind survives both directions. Modules and callbacks must be in
 * place before the server starts and outlive its shutdown, which the order of bases, members and
 * constructor steps arranges.
 */
#include <fstream>

#include "Fixture.h"
#include "common/uQzStreams.h"
#include "common/uQzTypes.h"
#include "ipc/uQzAppServer.h"
#include "ipc/uQzJSGenerator.h"
#include "ipc/uQzSwaggerGenerator.h"
#include "ipc/uQzWSDLGenerator.h"
#include "support/HttpTesting.h"
#include "xml/uQzJSON.h"

// The descriptions against a live server, read by other people's tools.

namespace qz::test {
namespace {

/// The calculator of the examples, with a var and an out parameter, an enumeration and a failure.
class TLiveCalculator : public TComponent {
 public:
  // The module name is part of the service's address, as in soap/Calculator, and of its SOAP
  // elements, as in Calculator_Add, so requests in the tests depend on it.
  TLiveCalculator() {
    SetName("Calculator");
    FModule.SetModuleName("Calculator");
  }

  // The event is triggered before the result is returned and carries the same sum; the proxy test
  // prints both as 5.
  int Add(int A, int B) {
    FModule.TriggerEvent("OnAdded", {A + B}, "**");
    return A + B;
  }
  std::string Echo(std::string_view Text) { return std::string(Text); }
  void Fail() { throw Exception("Boom"); }
  void Move(TSpot& Spot, int By) {
    Spot.X += By;
    Spot.Y += By;
  }
  // Unlike Split in the fixture this drops the space: for "a b" Tail starts at min(3, 1 + 1) = 2
  // and is "b". For "abc" min yields 3 instead of 4, because substr throws when the start lies
  // beyond the end.
  void Split(std::string_view Text, std::string& Head, std::string& Tail) {
    Head = Text.substr(0, Text.find(' '));
    Tail = Text.substr(std::min(Text.size(), Head.size() + 1));
  }
  TShade Darker(TShade Shade) { return static_cast<TShade>((static_cast<int>(Shade) + 1) % 4); }
  int Sum(std::vector<int> Values) {
    int sum = 0;
    for (const int value : Values) sum += value;
    return sum;
  }
  TDateTime Later(TDateTime When, double Days) { return TDateTime(When.Days + Days); }
  // One string shows that all three properties arrived: "box 1 1" means the label box, shDark with
  // ordinal 1, and one spot.
  std::string Inspect(const TCrate& Crate) {
    return Format("%s %d %d", Crate.Label, static_cast<int>(Crate.Shade), static_cast<int>(Crate.Spots.size()));
  }
  // The one method here that demands authentication; zeep reads "known" from it after logging on.
  std::string Secure() { return "known"; }
  Event<void(int)> OnAdded;

  QZ_CLASS(TLiveCalculator) {
    t.Name("Live.TCalculator")
        .Method<&TLiveCalculator::Add>("Add", {"A", "B"})
        .Method<&TLiveCalculator::Echo>("Echo", {"Text"})
        .Method<&TLiveCalculator::Fail>("Fail")
        .Method<&TLiveCalculator::Move>("Move", {"Spot", "By"})
        .Method<&TLiveCalculator::Split>("Split", {"Text", Out("Head"), Out("Tail")})
        .Method<&TLiveCalculator::Darker>("Darker", {"Shade"})
        .Method<&TLiveCalculator::Sum>("Sum", {"Values"})
        .Method<&TLiveCalculator::Later>("Later", {"When", "Days"})
        .Method<&TLiveCalculator::Inspect>("Inspect", {"Crate"})
        .Method<&TLiveCalculator::Secure>("Secure", QzInvokableMethod(invAuthenticated, false))
        .Event<&TLiveCalculator::OnAdded>("OnAdded", {"Sum"});
  }

  TQzAppServerModule FModule{this};
};

/// The store of the fixture, published for REST.
class TLiveStore : public TStoreModule {
 public:
  TLiveStore() : TStoreModule(nullptr) {
    SetName("Store");
    FModule.SetModuleName("Store");
  }
  // Gives only a name. The methods that the Swagger test finds come from the registration of the
  // base class.
  QZ_CLASS(TLiveStore) { t.Name("Live.TStore"); }

  TQzAppServerModule FModule{this};
};

/// Hands back what it is given, of every kind that a description must carry both ways.
class TLiveRoundtrip : public TComponent {
 public:
  TLiveRoundtrip() {
    SetName("Roundtrip");
    FModule.SetModuleName("Roundtrip");
  }

  TShades Shades(TShades Value) { return Value; }
  TShade Shade(TShade Value) { return Value; }
  std::vector<TSpot> Spots(std::vector<TSpot> Value) { return Value; }
  std::vector<int> Numbers(std::vector<int> Value) { return Value; }
  TSpot Spot(TSpot Value) { return Value; }
  TDateTime Moment(TDateTime Value) { return Value; }
  // Rewinds first, so ReadToEnd yields all bytes wherever the position stands. The result is a new
  // stream, as handing back Value would make one object both argument and result.
  TStream* Bytes(TStream* Value) {
    Value->SetPosition(0);
    return new TQzMemoryStream(Value->ReadToEnd());
  }

  QZ_CLASS(TLiveRoundtrip) {
    t.Name("Live.TRoundtrip")
        .Method<&TLiveRoundtrip::Shades>("Shades", {"Value"})
        .Method<&TLiveRoundtrip::Shade>("Shade", {"Value"})
        .Method<&TLiveRoundtrip::Spots>("Spots", {"Value"})
        .Method<&TLiveRoundtrip::Numbers>("Numbers", {"Value"})
        .Method<&TLiveRoundtrip::Spot>("Spot", {"Value"})
        .Method<&TLiveRoundtrip::Moment>("Moment", {"Value"})
        .Method<&TLiveRoundtrip::Bytes>("Bytes", {"Value"});
  }

  TQzAppServerModule FModule{this};
};

/// A server on a free loopback port with the user demo (password demo) and a session manager.
class Live : public testing::Test {
 protected:
  // The password callback and the session manager are set before StartOnLoopback, because requests
  // can arrive as soon as the server listens.
  Live() {
    // Returns false for an unknown name. For demo it fills the output references; the hash comes
    // from the server's own function, so no fixed hash has to be kept in step with it.
    Server.OnGetStoredPassword = [this](TQzCustomHTTPServer*, TQzHTTPAuthentication, const std::string& userName,
                                        std::string& passwordHash, std::string& roleName, std::string&, TDateTime&) {
      if (userName != "demo") return false;
      passwordHash = Server.CalculatePasswordHash(userName, "demo");
      roleName = "user";
      return true;
    };
    Server.SetSessionManager(&Sessions);
    Port = StartOnLoopback(Server, "/localserver/");
  }
  // Stops serving before any member goes away. Members are destroyed in reverse order, the modules
  // before Server, so a request still running could otherwise reach a destroyed module.
  ~Live() override { Server.SetActive(false); }

  // Ends in a slash, so callers append paths without a leading one. Port is 0 until the
  // constructor has started the server.
  std::string Root() const { return Format("http://127.0.0.1:%d/localserver/", Port); }

  // Must stay ahead of Sessions, which takes its address and has to be destroyed before it.
  TQzAppServer Server;
  TQzAppServerSessionManager Sessions{&Server};
  TLiveCalculator Calculator;
  TLiveStore Store;
  int Port = 0;
};

TEST_F(Live, TheProxyCallsTheServerUnderNode) {
  const ScratchFolder folder;
  std::ofstream(folder / "calculator.js") << GenerateJS(Calculator.FModule);
  const CommandResult node = RunCommand("node " + std::string(QZ_TEST_DIR) + "/live-proxy.js " +
                                        folder / "calculator.js" + " " + Root() + " 2>&1");
  ASSERT_EQ(node.Status, 0) << node.Output;
  // Calls that change reference parameters answer with an object keyed by their names in lower
  // case, as move and split show.
  EXPECT_EQ(node.Output, R"(add 5
echo hi
move {"spot":{"className":"TSpot","x":11,"y":12}}
split {"head":"a","tail":"b"}
fail 500 Boom
event {"className":"TAddedEvent","sum":5}
polled true
enumeration {"shLight":0,"shDark":1,"shDeep":2,"shPale":3}
)");
}

// Logs on as demo and returns the answer as plain text. The brackets turn the lone JSON value in
// the body into an array, so that $[0] can select it and GetAsString drop its quotes: a body of
// "abc" in quotes becomes ["abc"] and then abc.
std::string LogOn(int port) {
  const HttpAnswer answer =
      Fetch(port, {.Target = "/localserver/json/SessionManager/Authenticate?userName=demo&passWord=demo"});
  return TQzJSONDocument::CreateFromJSON("[" + answer.Body + "]")->SelectSingleNode("$[0]")->GetAsString();
}

TEST_F(Live, ZeepCallsTheServerFromItsWSDL) {
  // The address stands in single quotes because ? is a wildcard to the shell.
  const CommandResult zeep = RunCommand(std::string(QZ_TEST_DIR) + "/zeep-live.py '" + Root() +
                                        "soap/Calculator?WSDL' " + LogOn(Port) + " 2>&1");
  ASSERT_EQ(zeep.Status, 0) << zeep.Output;
  EXPECT_EQ(zeep.Output, R"(Add 5
Echo "h\u00e9llo <&>"
Move {"X": 11, "Y": 12}
Split {"Head": "a", "Tail": "b"}
Darker "shDeep"
Sum 6
Later "2024-03-01 00:00:00"
Inspect "box 1 1"
Secure "known"
Anonymous status 401
Fail fault Boom
)");
}

TEST_F(Live, XmllintValidatesAnswersAgainstTheCombinedWSDL) {
  const HttpAnswer wsdl =
      Fetch(Port, {.Target = "/localserver/soap/AppServer?WSDL", .Headers = {BasicAuthorization("demo", "demo")}});
  ASSERT_EQ(wsdl.Status, 200) << wsdl.Body;
  const Ref<TQzDOMDocument> document = TQzDOMDocument::CreateFromXML(wsdl.Body);
  TQzDOMElement* root = document->GetRootNode();
  std::vector<std::string> services;
  for (TQzDOMNode* node : root->EachChild()) {
    if (node->GetNodeName() == "wsdl:service") services.push_back(AsElement(node)->GetAttribute("name"));
  }
  // Calculator and Store are the fixture's own two, so a module added to Live would change this
  // count.
  EXPECT_EQ(services.size(), 4u) << testing::PrintToString(services);  // AppServer, SessionManager and ours

  // The schema as a document of its own, with the declarations that it inherits.
  std::string schema = root->SelectSingleElement("wsdl:types/s:schema", {soRaise})->GetXML();
  // Cut out of the WSDL, the schema loses the prefixes s and tns that an outer element declares.
  // The offset is 9, the length of the opening bracket plus s:schema, so the declarations land
  // right behind the element name.
  schema.insert(std::string_view("<s:schema").size(),
                Format(" xmlns:s=\"%s\" xmlns:tns=\"%s\"", QzSchemaNamespace, Server.GetTargetNameSpace()));
  const ScratchFolder folder;
  std::ofstream(folder / "services.xsd") << schema;
  std::ofstream(folder / "services.wsdl") << wsdl.Body;

  // Posts one SOAP call and validates the element inside the answer's Body against the schema. The
  // result is the exit status of xmllint, a space and the XML, so one comparison covers validity
  // and content; 0 means valid. Each call overwrites answer.xml, so calls must not overlap.
  const auto answer = [&](std::string_view method, std::string_view arguments) {
    const HttpAnswer response =
        Fetch(Port, {.Method = "POST",
                     .Target = "/localserver/soap/Calculator",
                     .Headers = {"Content-Type: text/xml", Format("SOAPAction: \"Calculator/%s\"", method)},
                     .Body = Format(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
                                    R"(<Calculator_%s xmlns="%s">%s</Calculator_%s></s:Body></s:Envelope>)",
                                    method, Server.GetTargetNameSpace(), arguments, method)});
    const Ref<TQzDOMDocument> envelope = TQzDOMDocument::CreateFromXML(response.Body);
    // soLocalName lets the path match whatever prefixes the server writes. soRaise turns a miss
    // into an error, which matters because the result is dereferenced at once.
    const std::string body = envelope->SelectSingleElement("/Envelope/Body/*", {soRaise, soLocalName})->GetXML();
    std::ofstream(folder / "answer.xml") << body;
    const CommandResult lint =
        RunCommand("xmllint --noout --schema " + folder / "services.xsd" + " " + folder / "answer.xml" + " 2>&1");
    return std::to_string(lint.Status) + " " + body;
  };
  const std::string ns = Server.GetTargetNameSpace();
  EXPECT_EQ(answer("Add", "<A>2</A><B>3</B>"),
            Format("0 <Calculator_AddResponse xmlns=\"%s\"><AddResult>5</AddResult></Calculator_AddResponse>", ns));
  EXPECT_EQ(
      answer("Split", "<Text>a b</Text>"),
      Format("0 <Calculator_SplitResponse xmlns=\"%s\"><Head>a</Head><Tail>b</Tail></Calculator_SplitResponse>", ns));
  // Spot is a reference parameter and comes back moved by 3, from (1, 2) to (4, 5). By is passed
  // by value and is absent from the answer.
  EXPECT_EQ(
      answer("Move", "<Spot><X>1</X><Y>2</Y></Spot><By>3</By>"),
      Format("0 <Calculator_MoveResponse xmlns=\"%s\"><Spot><X>4</X><Y>5</Y></Spot></Calculator_MoveResponse>", ns));
  // The streamed message is evaluated only on failure, so the second request is not sent when the
  // check holds.
  EXPECT_TRUE(answer("Darker", "<Shade>shPale</Shade>").starts_with("0 ")) << answer("Darker", "<Shade>shPale</Shade>");
  // One day later is 29 February, as 2024 is a leap year. Only validity is checked here, not the
  // text of the date.
  EXPECT_TRUE(answer("Later", "<When>2024-02-28T12:00:00</When><Days>1</Days>").starts_with("0 "));

  const CommandResult zeep =
      RunCommand(std::string(QZ_TEST_DIR) + "/zeep-signatures.py " + folder / "services.wsdl" + " 2>&1");
  EXPECT_EQ(zeep.Status, 0) << zeep.Output;
}

// Made before the server starts, as an application makes its modules: none is named while requests run.
struct RoundtripModule {
  TLiveRoundtrip Roundtrip;
};

// Bases are constructed from left to right and destroyed in reverse, so Roundtrip exists before
// Live starts the server and is still there when Live's destructor stops it. Swapping the two
// would break both.
class LiveRoundtrip : public RoundtripModule, public Live {};

TEST_F(LiveRoundtrip, ZeepGetsBackWhatItSendsThroughBothBindings) {
  for (const std::string_view binding : {"RoundtripSoap", "RoundtripSoap12"}) {
    const CommandResult zeep = RunCommand(std::string(QZ_TEST_DIR) + "/zeep-roundtrip.py '" + Root() +
                                          "soap/Roundtrip?WSDL' " + std::string(binding) + " 2>&1");
    // EXPECT instead of ASSERT lets the second binding run even if the first one fails.
    EXPECT_EQ(zeep.Status, 0) << binding << "\n" << zeep.Output;
    // A fault in each version's form: the class of the error, or the code of a 1.2 receiver.
    const std::string code = binding.ends_with("12") ? "soap:Receiver" : "Exception";
    // Inside the raw string \r\n is plain text with its backslashes, not a line break. Names are
    // also accepted without the sh prefix, but come back in full.
    EXPECT_EQ(zeep.Output, R"(Shades equal "[shLight,shDeep]"
Shades equal "[]"
Shade equal "shDeep"
Spots equal {"TSpot": [{"X": 1, "Y": 2}, {"X": -3, "Y": 4}]}
Numbers equal {"int": [1, 2, 3]}
Spot equal {"X": 5, "Y": 6}
Moment equal "2024-02-28 12:34:56.789000"
Bytes equal "AAFoaf8="
Shade "Deep" gives "shDeep"
Shades "Light, Pale" gives "[shLight,shPale]"
Shade "Pink" fault "Failed to deserialize the value \"Pink!\r\nNo matching enumeration value found." )" +
                               code + "\n")
        << binding;
  }
}

TEST_F(LiveRoundtrip, TheProxyIsScriptThatGetsBackWhatItSends) {
  const ScratchFolder folder;
  std::ofstream(folder / "roundtrip.js") << GenerateJS(Roundtrip.FModule);
  // Parses the script without running it, which tells a syntax error apart from a failing call.
  const CommandResult check = RunCommand("node --check " + folder / "roundtrip.js" + " 2>&1");
  EXPECT_EQ(check.Status, 0) << check.Output;
  const CommandResult node = RunCommand("node " + std::string(QZ_TEST_DIR) + "/roundtrip-proxy.js " +
                                        folder / "roundtrip.js" + " " + Root() + " 2>&1");
  // For a set asInt is the bit mask: shLight and shDeep are bits 0 and 2, so 1 + 4 = 5. For a
  // single value it is the ordinal, and a plain 3 is accepted as shPale.
  ASSERT_EQ(node.Status, 0) << node.Output;
  // Each answer in the serializers' JSON form, which the server reads again.
  EXPECT_EQ(node.Output,
            R"(shades [shLight,shDeep] -> {"className":"SetOfTShade","asString":"[Light,Deep]","asInt":5} and back
shade shDeep -> {"className":"TShade","asString":"Deep","asInt":2} and back
shade 3 -> {"className":"TShade","asString":"Pale","asInt":3} and back
spots [{"X":1,"Y":2},{"X":-3,"Y":4}] -> [{"className":"TSpot","x":1,"y":2},{"className":"TSpot","x":-3,"y":4}] and back
numbers [1,2,3] -> [1,2,3] and back
spot {"X":5,"Y":6} -> {"className":"TSpot","x":5,"y":6} and back
moment 2024-02-28T12:34:56.789 -> 2024-02-28T12:34:56.789 and back
bytes AAFoaf8= -> {"data":"AAFoaf8="} and back
)");
}

/// A value of a parameter's type, for a call.
std::string Sample(TQzJSONBase& parameter) {
  const std::string type = parameter.GetMember("type")->GetAsString();
  // The result is JSON text, so a type other than integer or boolean gives a value in quotes. The
  // body keeps the quotes, the query strips them.
  return type == "integer" ? "2" : type == "boolean" ? "true" : "\"pen\"";
}

// Verbs, paths, parameters and models all come from the generated declaration, so an operation
// that the server does not answer as described shows up in the list of answers.
TEST_F(Live, SwaggerRESTPathsReachTheirMethods) {
  const Ref<TQzJSONDocument> declaration =
      TQzJSONDocument::CreateFromJSON(GenerateApiDeclaration(Store.FModule, imtREST, Root() + "rest/Store"));
  // This and the nodes below are plain pointers into declaration, which must stay in scope for the
  // whole walk.
  TQzJSONObject* models = declaration->SelectSingleNode("$.models")->GetAsObject();
  std::vector<std::string> answers;
  TQzJSONBase* apis = declaration->SelectSingleNode("$.apis")->GetAsArray();
  for (int i = 0; i < apis->Count(); ++i) {
    const std::string path = apis->Item(i)->GetMember("path")->GetAsString();
    TQzJSONBase* operations = apis->Item(i)->GetMember("operations")->GetAsArray();
    for (int j = 0; j < operations->Count(); ++j) {
      TQzJSONBase* operation = operations->Item(j);
      HttpCall call{.Method = operation->GetMember("method")->GetAsString(),
                    .Target = "/localserver/rest/Store" + path};
      std::string query;
      TQzJSONBase* parameters = operation->GetMember("parameters")->GetAsArray();
      for (int k = 0; k < parameters->Count(); ++k) {
        TQzJSONBase* parameter = parameters->Item(k);
        const std::string name = parameter->GetMember("name")->GetAsString();
        if (parameter->GetMember("paramType")->GetAsString() == "query") {
          // The first parameter is introduced by ?, later ones by &. The samples are plain letters
          // and digits, so they need no URL escaping.
          query += (query.empty() ? "?" : "&") + name + "=" + ReplaceAll(Sample(*parameter), "\"", "");
          continue;
        }
        // A body holds the properties of its model.
        TQzJSONBase* properties = models->GetMember(name)->GetAsObject()->GetMember("properties")->GetAsObject();
        // The body parameter's name is the key of its model. In the loop m is 0 for the first
        // property, so commas stand only between entries, as in {"Id": 2, "Name": "pen"}.
        call.Body = "{";
        for (int m = 0; m < properties->Count(); ++m) {
          TQzJSONBase* property = properties->Item(m);
          call.Body += (m ? ", \"" : "\"") + property->GetName() + "\": " + Sample(*property->GetAsObject());
        }
        call.Body += "}";
        call.Headers.push_back("Content-Type: application/json");
      }
      call.Target += query;
      const HttpAnswer answer = Fetch(Port, call);
      // An empty body leaves two spaces before the arrow, which the expected lines repeat.
      answers.push_back(call.Method + " " + path + query + " " + call.Body + " -> " + std::to_string(answer.Status) +
                        " " + answer.Body);
    }
  }
  // Comparing whole vectors also fixes the order and number of the operations. PUT answers 3, the
  // length of pen, and methods without a result answer {}.
  EXPECT_EQ(answers, (std::vector<std::string>{
                         R"(GET /Item?id=2  -> 200 "2")",
                         R"(PUT /Item {"Name": "pen"} -> 200 3)",
                         R"(POST /Item {"Id": 2, "Name": "pen"} -> 200 {})",
                         R"(PROPPATCH /Item {"Id": 2} -> 200 {})",
                         R"(DELETE /Item?id=2  -> 200 {})",
                         R"(POST /Getaway  -> 200 {})",
                         R"(GET /  -> 200 1)",
                     }));
}

}  // namespace
}  // namespace qz::test
