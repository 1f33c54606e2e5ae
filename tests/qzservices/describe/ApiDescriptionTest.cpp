/*
 * Checks the description that TQzAppServerRtti builds of registered modules, from methods,
 * parameters and events to defaults and types, and the resource listing generated beside it. The
 * tests create a description, then walk typed wrappers such as TQzASRMethod down to the values.
 * These wrappers read and write the underlying XML elements, so a change made through one shows up
 * in later queries. The fixture supplies the Shop and Docs modules, while the gadget test declares
 * its own classes and the record test starts from an empty description.
 */
#include <fstream>
#include <set>

#include "Fixture.h"
#include "common/uQzTypes.h"
#include "ipc/uQzAppServer.h"
#include "ipc/uQzAppServerRtti.h"
#include "ipc/uQzSwaggerGenerator.h"
#include "support/Testing.h"
#include "xml/uQzJSON.h"

namespace qz::test {
namespace {

/// The two modules, registered while the fixture lives.
class ApiDescription : public ::testing::Test {
 protected:
  // The component names differ from the module names on purpose: the tests ask for "Shop" and
  // "Docs", so a lookup by "ShopInstance" or "DocInstance" would not pass unnoticed.
  ApiDescription() {
    Shop.SetName("ShopInstance");
    ShopModule.SetModuleName("Shop");
    Docs.SetName("DocInstance");
    DocModule.SetModuleName("Docs");
  }

  // Each component is declared before the module that takes its address. Members are destroyed in
  // reverse order, so a module goes before the component it points to; keep the pairs in this
  // order.
  TShopModule Shop{nullptr};
  TQzAppServerModule ShopModule{&Shop};
  TDocModule Docs{nullptr};
  TQzAppServerModule DocModule{&Docs};
};

TEST_F(ApiDescription, IsABareRootWithoutAMatchingModule) {
  TQzAppServer server;
  server.SetTargetNameSpace("urn:shop");
  // The name must match exactly.
  const TQzAppServerRtti rtti = TQzAppServerRtti::Create(&server, "shop");
  // The server contributes its target namespace even when no module matches, and the root closes
  // itself because it has no children.
  EXPECT_EQ(rtti.GetDocument()->GetXML(),
            "<API xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:shop\" />");
}

TEST_F(ApiDescription, ListsTheMethodsAndEventsOfAModule) {
  // No server is passed, yet the module is found: selection works on the registered modules, and
  // the server argument is not needed for it.
  const TQzAppServerRtti rtti = TQzAppServerRtti::Create(nullptr, "Shop");
  ASSERT_EQ(rtti.GetModules().Count(), 1);
  const TQzASRModule module = rtti.GetModules().GetModule(0);
  EXPECT_EQ(module.GetName(), "Shop");
  EXPECT_EQ(module.GetDescription(), "A shop\r\nfor tests");
  std::vector<std::string> methods;
  // The order matters, since the tests below fetch methods by their position in this list. "Add"
  // and "add" stay two entries: unlike module names, method names that differ only in case are not
  // merged.
  for (const TQzASRMethod method : module.GetMethods()) methods.push_back(method.GetName());
  // Each method of a name gets an element; an empty InvokableBy and a public method without one are left out.
  EXPECT_EQ(methods, (std::vector<std::string>{"Add", "add", "Echo", "Move", "Split", "Darker", "Mix", "Sum", "Later",
                                               "Inspect", "Stamp", "Tally", "Quote", "Count"}));
  ASSERT_EQ(module.GetEvents().Count(), 1);
  const TQzASREvent event = module.GetEvents().GetEvent(0);
  EXPECT_EQ(event.GetName(), "OnAdded");
  EXPECT_EQ(event.GetDescription(), "After an addition");
  EXPECT_EQ(event.GetParameters().Count(), 2);
  const Ref<TQzDOMElementList> attributes = event.GetAttributes().GetAttributes();
  ASSERT_EQ(attributes->Count(), 1) << event.GetElement()->GetXML();
  EXPECT_EQ(attributes->GetItem(0)->GetAttribute("name"), "QzWebEvent");

  const TQzASRMethod add = module.GetMethods().GetMethod(0);
  EXPECT_EQ(add.GetSummary(), "Adds two numbers");
  EXPECT_EQ(add.GetReturnType(), TypeOf<int>());
  EXPECT_EQ(add.GetParent().GetValue(), "Shop.TShopModule");
  EXPECT_EQ(add.GetMethodKind(), TRttiMethodKind::mkFunction);
  EXPECT_EQ(add.GetVisibility(), mvPublished);
  EXPECT_EQ(add.GetExceptions().GetException(0).GetCode(), "400");
  // Without the invocation attribute, and with it.
  EXPECT_EQ(add.GetInvokableBy(), (TQzInvokableMethodTypes{invSOAP, invJSON, invREST}));
  EXPECT_EQ(add.GetAccess(), invAuthenticated);
  // Positions follow the list above: 0 is "Add", 2 is "Echo" and 4 is "Split".
  const TQzASRMethod echo = module.GetMethods().GetMethod(2);
  EXPECT_EQ(echo.GetInvokableBy(), (TQzInvokableMethodTypes{invSOAP, invJSON}));
  EXPECT_EQ(echo.GetAccess(), invAuthenticated);
  EXPECT_FALSE(echo.GetSessionRequired());

  const TQzASRMethod split = module.GetMethods().GetMethod(4);
  // The filter narrows Count, GetParameter and both counters. Split has one input and two outputs,
  // so the pfOut view gives Count 2, InputCount 0 and OutputCount 2.
  const TQzASRParameters outputs = split.GetParameters(pfOut);
  EXPECT_EQ(outputs.Count(), 2);
  EXPECT_EQ(outputs.GetParameter(0).GetName(), "Head");
  EXPECT_EQ(outputs.InputCount(), 0);
  EXPECT_EQ(outputs.OutputCount(), 2);
  // The enumerator does not apply the filter: it visits all three parameters of Split although
  // Count of the same view is 2.
  int visited = 0;
  for (auto enumerator = outputs.GetEnumerator(); enumerator.MoveNext();) ++visited;
  EXPECT_EQ(visited, 3);
  EXPECT_EQ(split.GetAllParameters().InputCount(), 1);
  EXPECT_EQ(split.GetReturnType(), nullptr);
  // "head" finds the parameter named "Head", so the lookup by name ignores case.
  EXPECT_EQ(split.GetAllParameters().ParameterByName("head").GetFlags(), TParamFlags{pfOut});
  // Seven flags, "result" last: never set by the builder, but read, written and filtered like the others.
  const TQzASRParameter text = split.GetAllParameters().ParameterByName("Text");
  std::vector<std::string> flagNames;
  const TQzDOMNodeList* flags = text.GetElement()->FindElement("flags")->GetChildNodes();
  for (int i = 0; i < flags->Count(); ++i) {
    flagNames.push_back(flags->GetItem(i)->GetNodeName() + "=" + flags->GetItem(i)->GetNodeValue());
  }
  EXPECT_EQ(flagNames, (std::vector<std::string>{"var=false", "const=true", "array=false", "address=false",
                                                 "reference=false", "out=false", "result=false"}));
  EXPECT_EQ(split.GetParameters(pfResult).Count(), 0);
  // SetFlags replaces the whole set and writes to the shared element, so "const" is gone and the
  // views fetched below see the change. A result counts as an output: OutputCount rises from 2 to
  // 3 and InputCount falls from 1 to 0.
  text.SetFlags({pfResult});
  EXPECT_EQ(text.GetFlags(), TParamFlags{pfResult});
  ASSERT_EQ(split.GetParameters(pfResult).Count(), 1);
  EXPECT_EQ(split.GetParameters(pfResult).GetParameter(0).GetName(), "Text");
  EXPECT_EQ(split.GetAllParameters().OutputCount(), 3);
  EXPECT_EQ(split.GetAllParameters().InputCount(), 0);
  // Puts back the flag that the list above showed for this parameter.
  text.SetFlags({pfConst});
  // The value 7 stands for none of the seven flags, and the filter raises an exception instead of
  // returning an empty view.
  EXPECT_RAISES(split.GetParameters(static_cast<TParamFlag>(7)), "Exception: Invalid Flag");
  EXPECT_RAISES(split.GetAllParameters().ParameterByName("None"),
                "EQzDomNotFound: There is no parameter with the name \"None\"!");
}

TEST_F(ApiDescription, ReadsDocumentedDefaults) {
  const TQzAppServerRtti rtti = TQzAppServerRtti::Create(nullptr, "Docs");
  const TQzASRModule module = rtti.GetModules().GetModule(0);
  EXPECT_EQ(module.GetDescription(), "First\r\nSecond");
  const TQzASRMethod method = module.GetMethods().GetMethod(0);
  const TQzASRParameters parameters = method.GetAllParameters();
  // Looks the parameter up anew on each call. The value comes back typed, so the checks below test
  // the variant's type or conversion as well as its text.
  const auto defaultOf = [&](std::string_view name) { return parameters.ParameterByName(name).GetDefaultValue(); };
  EXPECT_EQ(defaultOf("Quoted").ToString(), "abc");
  EXPECT_EQ(defaultOf("Plain").ToString(), "abc");  // Only enclosing quotes go.
  EXPECT_EQ(defaultOf("Count").GetType(), varInteger);
  EXPECT_EQ(defaultOf("Count").ToInteger(), 10);
  // 5000000000 is beyond the 32-bit maximum of 2147483647, so this default has to survive as a
  // 64-bit number.
  EXPECT_EQ(defaultOf("Big").ToInt64(), 5000000000);
  // Only a leading digit makes a number.
  EXPECT_EQ(defaultOf("Negative").GetType(), varUString);
  EXPECT_EQ(defaultOf("Negative").ToString(), "-5");
  EXPECT_EQ(defaultOf("Flag").ToBoolean(), true);
  EXPECT_DOUBLE_EQ(defaultOf("Ratio").ToDouble(), 0.5);
  EXPECT_FALSE(parameters.ParameterByName("Empty").GetHasDefaultValue());
  EXPECT_TRUE(defaultOf("Empty").IsNull());
  EXPECT_EQ(parameters.ParameterByName("Bare").GetDescription(), "bare");
  EXPECT_FALSE(parameters.ParameterByName("Bare").GetHasDefaultValue());
  EXPECT_EQ(parameters.ParameterByName("Quoted").GetDescription(), "quoted");
  // A record's default is no value, a string's may be the empty one; a default element without text holds none.
  EXPECT_TRUE(parameters.ParameterByName("Tag").GetHasDefaultValue());
  EXPECT_TRUE(defaultOf("Tag").IsNull());
  EXPECT_FALSE(defaultOf("Blank").IsNull());
  EXPECT_EQ(defaultOf("Blank").ToString(), "");
  const TQzASRParameter bare = parameters.ParameterByName("Bare");
  // The xsi:nil attribute is what marks a default as absent. Once it is removed the parameter
  // reports a default, but the element still has no text, so the value stays null.
  bare.GetElement()->FindElement("default")->RemoveAttribute("xsi:nil");
  EXPECT_TRUE(bare.GetHasDefaultValue());
  EXPECT_TRUE(bare.GetDefaultValue().IsNull());
  // The second key of a code replaces the first's description.
  ASSERT_EQ(method.GetExceptions().Count(), 1);
  EXPECT_EQ(method.GetExceptions().GetException(0).GetDescription(), "Gone");
  // Documentation alone still makes the list of attributes.
  EXPECT_EQ(method.GetAttributes().GetAttributes()->Count(), 0);
  EXPECT_TRUE(method.GetElement()->FindElement("attributes"));
}

TEST_F(ApiDescription, DescribesEveryTypeItNames) {
  const TQzAppServerRtti rtti = TQzAppServerRtti::Create(nullptr);
  const TQzASRTypes types = rtti.GetTypes();
  TQzASRType crate;
  // FindType reports success by its result and fills the second argument. The assertion stops the
  // test on a miss, before the wrapper is read.
  ASSERT_TRUE(types.FindType("Shop.TCrate", crate));
  EXPECT_EQ(crate.GetUnitName(), "Shop");
  EXPECT_EQ(crate.GetKind(), tkClass);
  EXPECT_EQ(crate.GetModules(), (std::vector<std::string>{"Shop"}));
  EXPECT_EQ(crate.GetTypeInfo(), TypeOf<TCrate>());
  const TQzASRProperties properties = crate.GetClassTypeInfo().GetProperties();
  EXPECT_TRUE(properties.HasProperty("Title"));
  EXPECT_FALSE(properties.HasProperty("Label"));
  // Add also finds: the entry it returns already carries the type TCrate, which this call did not
  // supply.
  EXPECT_EQ(properties.Add("inner").GetType(), TypeOf<TCrate>());

  TQzASRType shade;
  ASSERT_TRUE(types.FindType("Shop.TShade", shade));
  const TQzASREnumType enumeration = shade.GetEnumTypeInfo();
  // Four names run up to the value 3, and the int32_t beneath the enumeration goes with the
  // ordinal type otSLong.
  EXPECT_EQ(enumeration.GetMaxValue(), 3);
  EXPECT_EQ(enumeration.GetUnderlyingType(), TypeOf<int32_t>());
  EXPECT_EQ(enumeration.GetNames().size(), 4u);
  EXPECT_EQ(enumeration.GetOrdType(), otSLong);

  TQzASRType list;
  // The name of a template instance is taken from its type information, so the test need not spell
  // it out.
  ASSERT_TRUE(types.FindType(TypeOf<TObjectList<TCrate>>()->QualifiedName, list));
  EXPECT_EQ(list.GetClassTypeInfo().GetBaseType(), TypeOf<TCustomObjectList>());
  TQzASRType spot;
  ASSERT_TRUE(types.FindType("Shop.TSpot", spot));
  EXPECT_EQ(spot.GetRecordType().GetFields().Count(), 2);
  EXPECT_EQ(spot.GetRecordType().GetFields().GetField(1).GetOffset(), 4);
  // Types that only generic arguments reach, however deep.
  TQzASRType tag;
  ASSERT_TRUE(types.FindType("Shop.TTag", tag));
  EXPECT_EQ(tag.GetModules(), (std::vector<std::string>{"Docs"}));
  EXPECT_TRUE(types.FindType(TypeOf<TList<TTag>>()->QualifiedName, tag));
  // Built-in schema types get no element.
  TQzASRType integer;
  EXPECT_FALSE(types.FindType("System.Integer", integer));

  // Every reference names a registered type that is built in, left out, or described here.
  std::set<std::string> unresolved;
  std::vector<TQzDOMElement*> references;
  const std::set<std::string_view> referenceNames = {"type",     "returnType",     "elementType",
                                                     "baseType", "underlyingType", "parent"};
  // A lambda has no name to call itself by, so it receives itself as the first argument. The walk
  // goes depth first and skips nodes that are not elements, for which AsElement gives null.
  const auto collect = [&](const auto& self, TQzDOMElement& element) -> void {
    for (TQzDOMNode* node : element.EachChild()) {
      TQzDOMElement* child = AsElement(node);
      if (!child) continue;
      if (referenceNames.contains(child->GetLocalName())) references.push_back(child);
      self(self, *child);
    }
  };
  collect(collect, *rtti.GetDocument()->GetRootNode());
  // Guards the loop below, which would pass without checking anything if the walk had collected no
  // references.
  EXPECT_GT(references.size(), 50u);
  for (TQzDOMElement* reference : references) {
    const std::string name = reference->GetNodeValue();
    // An element of one of these names that is empty, or that holds further elements, is not a
    // plain reference to a type by name.
    if (name.empty() || reference->FindElement("*")) continue;
    const TTypeInfo* type = TQzTypes::GetTypeInfo(name, tnkQualified, false);
    if (!type) {
      unresolved.insert(name + " (unknown)");
      continue;
    }
    TQzASRType found;
    // Types that map to a built-in "xsd:" schema type have no element of their own, nor are
    // TComponent and TValue expected to. A "parent" must still name a known type, but that type
    // need not be described.
    const bool skipped = type->SchemaName("xsd").starts_with("xsd:") || type->Name == "TComponent" ||
                         type->Name == "TValue" || reference->GetLocalName() == "parent";
    if (!skipped && !types.FindType(name, found)) unresolved.insert(name);
  }
  // Comparing with an empty set, rather than testing for emptiness, makes a failure print all the
  // names left over.
  EXPECT_EQ(unresolved, std::set<std::string>{});
}

TEST_F(ApiDescription, ListsTheModulesThatTheirHookAllows) {
  TQzAppServer server;
  server.SetAppTitle("Shop \"API\"");
  std::vector<int64_t> calls;
  // Forbidding the permission keeps Docs out of the listing below, where only Shop and the
  // server's own AppServer remain.
  DocModule.OnGetPermission = [&](TQzAppServerCustomModule*, int64_t call, const std::string& method,
                                  TQzAppServerPermission& permission) {
    calls.push_back(call);
    EXPECT_EQ(method, "GetApiDocumentation");
    permission = permForbidden;
  };
  const Ref<TQzJSONDocument> listing = TQzJSONDocument::CreateFromJSON(GenerateResourceListing(server, "/swagger/"));
  // The line break in the description, "A shop\r\nfor tests", becomes a br element, and the JSON
  // writer escapes each slash as "\/".
  EXPECT_EQ(listing->SelectSingleNode("$.apis")->GetAsJSON(),
            R"([{"path": "\/swagger\/Shop", "description": "A shop<br\/>for tests"}, )"
            R"({"path": "\/swagger\/AppServer", "description": ""}])");
  EXPECT_EQ(listing->SelectSingleNode("$.info.title")->GetAsString(), "Shop \"API\"");
  EXPECT_EQ(listing->SelectSingleNode("$.info.licenseUrl")->GetAsString(), "");
  // The hook sees the position of its module among all of them.
  EXPECT_EQ(calls, (std::vector<int64_t>{2}));
  // This overload lists the one module it is given, and Docs appears although its hook forbids it
  // in the full listing. The recorded calls are compared before this line, so they cover the full
  // listing alone.
  const Ref<TQzJSONDocument> single = TQzJSONDocument::CreateFromJSON(GenerateResourceListing(server, DocModule));
  EXPECT_EQ(single->SelectSingleNode("$.apis[0].path")->GetAsString(), "/Docs");
}

/// A component parameter, a public method that the attribute offers, and an event with an out parameter.
class TGadget : public TComponent {
 public:
  using TComponent::TComponent;
  int Size = 0;
  QZ_CLASS(TGadget) { t.Name("Gadgets.TGadget").Base<TComponent>().Property<&TGadget::Size>("Size"); }
};

class TGadgetModule : public TComponent {
 public:
  using TComponent::TComponent;
  int Measure(TGadget* Gadget) { return Gadget ? Gadget->Size : 0; }
  int Open() { return 1; }
  int Closed() { return 0; }
  Event<void(int, std::string&)> OnAsked;
  // Three cases of visibility: Measure is registered without one and is described, Open is public
  // but carries the invocation attribute and is described too, and Closed is public without the
  // attribute and is left out.
  QZ_CLASS(TGadgetModule) {
    t.Name("Gadgets.TGadgetModule")
        .Method<&TGadgetModule::Measure>("Measure", {"Gadget"})
        .Method<&TGadgetModule::Open>("Open", mvPublic, QzInvokableMethod({invJSON}, invAnonymous, false))
        .Method<&TGadgetModule::Closed>("Closed", mvPublic)
        .Event<&TGadgetModule::OnAsked>("OnAsked", {"Count", Out("Answer")});
  }
};

TEST(ApiDescriptionOfGadgets, FollowsTheRulesOfMembersAndTypes) {
  TGadgetModule first{nullptr}, second{nullptr};
  first.SetName("First");
  second.SetName("Second");
  TQzAppServerModule upper{&first}, lower{&second};
  upper.SetModuleName("Gadgets");
  lower.SetModuleName("gadgets");
  // Names that differ only in case share one module element.
  const TQzAppServerRtti all = TQzAppServerRtti::Create(nullptr);
  std::vector<std::string> modules;
  for (const TQzASRModule module : all.GetModules()) modules.push_back(module.GetName());
  // Counts the names instead of comparing the whole list, so other registered modules do not
  // matter. The spelling of the module created first, "Gadgets", is the one kept.
  EXPECT_EQ(std::ranges::count(modules, "Gadgets"), 1) << testing::PrintToString(modules);
  EXPECT_EQ(std::ranges::count(modules, "gadgets"), 0) << testing::PrintToString(modules);

  const TQzAppServerRtti rtti = TQzAppServerRtti::Create(nullptr, "Gadgets");
  const TQzASRModule module = rtti.GetModules().GetModule(0);
  // A public method is described when its attribute offers it.
  std::vector<std::string> methods;
  for (const TQzASRMethod method : module.GetMethods()) methods.push_back(method.GetName());
  EXPECT_EQ(methods, (std::vector<std::string>{"Measure", "Open"}));
  // An event lists its parameters but the out ones.
  ASSERT_EQ(module.GetEvents().Count(), 1);
  const TQzASRParameters asked = module.GetEvents().GetEvent(0).GetParameters();
  ASSERT_EQ(asked.Count(), 1);
  EXPECT_EQ(asked.GetParameter(0).GetName(), "Count");

  // The component lists its own property and Name; its base gets no element.
  TQzASRType gadget;
  ASSERT_TRUE(rtti.GetTypes().FindType("Gadgets.TGadget", gadget));
  std::vector<std::string> properties;
  for (const TQzASRProperty property : gadget.GetClassTypeInfo().GetProperties()) {
    properties.push_back(property.GetName());
  }
  // Sorted so that the comparison does not depend on the order in which own and inherited
  // properties are listed.
  std::ranges::sort(properties);
  EXPECT_EQ(properties, (std::vector<std::string>{"Name", "Size"}));
  // The base type still resolves to TComponent although FindType finds no element for it just
  // below.
  EXPECT_EQ(gadget.GetClassTypeInfo().GetBaseType(), TypeOf<TComponent>());
  TQzASRType component;
  EXPECT_FALSE(rtti.GetTypes().FindType(TypeOf<TComponent>()->QualifiedName, component));
  EXPECT_EQ(gadget.GetModules(), (std::vector<std::string>{"Gadgets"}));
}

TEST(ApiRecords, FindOrAddComparesNamesAsTheyAre) {
  const TQzAppServerRtti rtti = QzCreateAppServerRtti("urn:shop");
  const TQzASRTypes types = rtti.GetTypes();
  // A quote or a bar in a name selects nothing else.
  types.Add("a\"b|c");
  types.Add("A\"B|C");
  types.Add("a");
  // Three calls leave two entries: the second name differs from the first only in case and finds
  // it, while "a" does not match the longer name that begins with it.
  EXPECT_EQ(types.Count(), 2);
  const TQzASRType type = types.GetType(0);
  const TQzASREnumType enumeration = type.GetEnumTypeInfo();
  enumeration.AddName("One", 1);
  // Enumeration names are matched by value: 1 already belongs to "One", so "Uno" is dropped and
  // two names remain.
  enumeration.AddName("Uno", 1);
  enumeration.AddName("Two", 2);
  ASSERT_EQ(enumeration.GetNames().size(), 2u);
  EXPECT_EQ(enumeration.GetNames()[0].GetName(), "One");
  type.AddSchemaName("Name", sdtComplex);
  // Matches "Name" regardless of case, and the existing entry keeps its type sdtComplex.
  type.AddSchemaName("NAME", sdtString);
  ASSERT_EQ(type.GetSchemaNames().size(), 1u);
  EXPECT_EQ(type.GetSchemaNames()[0].GetSchemaType(), sdtComplex);
  const TQzASRArrayType array = type.GetArrayType();
  // Setting index 2 on an array without dimensions extends it to three; the skipped ones exist but
  // have no type.
  array.SetDimensionType(2, TypeOf<int>());
  EXPECT_EQ(array.DimensionCount(), 3);
  EXPECT_EQ(array.GetDimensionType(0), nullptr);
  EXPECT_EQ(array.GetDimensionType(2), TypeOf<int>());
  // Reading a missing child appends it.
  EXPECT_EQ(enumeration.GetOrdType(), otSByte);
  EXPECT_TRUE(type.GetElement()->FindElement("ordType"));
}

TEST_F(ApiDescription, SavesAFileThatXmllintReads) {
  const ScratchFolder folder;
  TQzAppServerRtti::Create(nullptr).SaveToFile(folder / "api.xml");
  // The slash binds tighter than the plus, so the path is joined before the command is put
  // together. Standard error is merged into the output so that a failure shows the parser's
  // messages. The test needs xmllint on the machine.
  const CommandResult lint = RunCommand("xmllint --noout " + folder / "api.xml" + " 2>&1");
  EXPECT_EQ(lint.Status, 0) << lint.Output;
  EXPECT_EQ(TQzDOMDocument::CreateFromFile(folder / "api.xml")->GetRootNode()->GetNodeName(), "API");
}

}  // namespace
}  // namespace qz::test
