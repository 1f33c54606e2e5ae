/*
 * Checks the exact JSON and XML written for objects, containers, components, interfaces and event
 * calls, and the errors raised on the way. A test builds a value, writes it with QzSerialize or a
 * helper such as Bare, whose expected texts lack the root, and compares the text; collections and
 * components are also read back. Types that need a description give it through QZ_CLASS or a
 * Describe function.
 */
#include <cmath>

#include "Fixture.h"
#include "Platform/rtl/Automation.h"

namespace qz::model {
namespace {

// The path of the failing member follows in quotes: "" at the root, "V.V" for the member V of a
// record that is itself a member V.
const std::string Failure = "EQzSerializeException: Serialization failure at ";

struct TVisibilities : TObject {
  int V = 1;
  TDateTime At = EncodeDateTime(2024, 1, 1, 9);
  Event<int, std::string> OnSold;
  QZ_CLASS(TVisibilities) {
    using T = TVisibilities;
    // The property and the first field share one JSON name, as the first letter is lowered, and it
    // is written once. The shoName hint does not rename a field: the last one comes out as
    // "field".
    t.Property<&T::V>("Name").Field<&T::V>("name").Field<&T::V>("Field", SerializerHint(shoName, "NotRenamed"));
    t.Property<&T::V>("Public", mvPublic).Property<&T::V>("Asked", mvPublic, SerializerHint(shoName, "A \"B\""));
    t.Property<&T::V>("Nameless", SerializerHint(shoName)).Field<&T::V>("Kept", SerializerHint(shoDoNotSerialize));
    t.Field<&T::V>("Private", mvPrivate).Property<&T::At>("At", SerializerHint(shoTimezoneFormat, "tzfUTC"));
    t.Event<&T::OnSold>("OnSold", {"Count", "Name"});
  }
};

TEST(Writing, VisibilityAndHintsChooseTheMembers) {
  // At is 09:00 local time and Tokyo is nine hours ahead of UTC, so tzfUTC gives 00:00Z. Without a
  // fixed zone the text would change with the machine.
  const test::ScopedEnvironment zone("TZ", "Asia/Tokyo");
  EXPECT_EQ(Bare(sfJSON, TVisibilities()), R"("name":1,"a \"B\"":1,"at":"2024-01-01T00:00:00Z","field":1)");
}

TEST(Writing, JSONStaysWellFormed) {
  EXPECT_EQ(QzSerialize(sfJSON, std::vector{std::nan(""), -HUGE_VAL}), R"(["NaN","-INF"])");
  EXPECT_EQ(Bare(sfJSON, TOne<TValue>()), R"("v":null)");
  const std::pair<const char*, const char*> bodies[] = {{R"(a\n\u00e9/)", R"("a\n\u00e9/")"},
                                                        {R"({"a":1})", R"("{\"a\":1}")"},
                                                        {R"(a\)", R"("a\\")"},
                                                        {R"(\u12)", R"("\\u12")"},
                                                        {"\t", R"("\t")"}};
  for (const auto& [body, json] : bodies) EXPECT_EQ(QzSerialize(sfJSON, QzJSONString(body)), json);
}

TEST(Writing, ParametersShapeTheOutput) {
  TItem item("a");
  const TOne<std::vector<TItem*>> shelf{{&item}};
  // Excluding children empties the items but keeps the array. In the next check a record member is
  // dropped together with its name, while TXsInt, which is written as a plain number, stays.
  EXPECT_EQ(Written(sfJSON, shelf, {"excluderoot", "excludechildren"}), R"("v":[{}])");
  EXPECT_EQ(Written(sfJSON, TOne<TPoint>(), {"excludechildren"}), R"({"className":"TOne"})");
  EXPECT_EQ(Written(sfJSON, TOne<TXsInt>{3}, {"excluderoot", "excludechildren"}), R"("v":3)");
  EXPECT_EQ(Bare(sfXML, TOne<TXsInt>()), "<V/>");

  const auto serializer = QzCreateSerializer(sfXML, TOne<int>{1});
  serializer->SetParams(TStringList{"excluderoot=True", "xsi-prefix=i", "xsi-namespace=urn:i", "xsd-prefix=d",
                                    "xsd-namespace=urn:d", "xmlns=urn:a&b"});
  EXPECT_EQ(serializer->Serialize(), R"(<record xmlns:i="urn:i" xmlns:d="urn:d" i:type="TOne" xmlns="urn:a&amp;b">)"
                                     R"(<V i:type="d:int">1</V></record>)");

  EXPECT_EQ(TQzSerializerClassHelper(item).AsXML("urn:x", true), "<object><Name>a</Name></object>");
  EXPECT_NE(TQzSerializerClassHelper(item).AsXML("urn:x").find(R"( xmlns="urn:x">)"), std::string::npos);
}

struct IPeer : virtual IInterface {};

struct TWeb : TQzObject, virtual IPeer {
  std::vector<TWeb*> Peers;
  TObjectList<TWeb> List{false};
  std::vector<Ref<IPeer>> Handles;
  QZ_CLASS(TWeb) { t.Field<&TWeb::Peers>("Peers").Field<&TWeb::List>("List").Field<&TWeb::Handles>("Handles"); }
};

TEST(Writing, CyclesAndDepthAreBounded) {
  TWeb web;
  web.Peers = {&web, &web};
  web.List.Add(&web);
  web.Handles = {&web};
  // An object that is still being written comes out as empty braces wherever it is met again: two
  // entries in Peers give two pairs.
  EXPECT_EQ(Bare(sfJSON, web), R"("peers":[{},{}],"list":[{}],"handles":[{}])");

  TNode chain;
  TNode* last = &chain;
  // Appends MaxNestingDepth nodes to the head, so the chain is one node longer than that. Each
  // node owns the following one, and last moves along to the new end.
  for (int i = 0; i < MaxNestingDepth; ++i) last = (last->Next = std::make_unique<TNode>()).get();
  EXPECT_THROW(QzSerialize(sfXML, chain), EQzSerializeException);
}

TEST(Writing, ARootArrayComesInATValue) {
  std::vector<int> numbers{1, 2};
  EXPECT_EQ(QzSerialize(sfJSON, TValue::Borrow(TValueRef::Of(numbers))), "[1,2]");
  EXPECT_RAISES(QzSerializeEx(sfJSON, static_cast<void*>(&numbers), TypeOf<std::vector<int>>()),
                Failure + "\"\"\r\nThe type of the value does not match the type of the instanceinfo!");
  EXPECT_RAISES(
      QzDeserializeEx(sfXML, static_cast<void*>(&numbers), TypeOf<std::vector<int>>(), "<array><int>3</int></array>"),
      "Exception: The MemberValueType is NIL!");
  // The refused read leaves its target as it was, neither cleared nor given the 3.
  EXPECT_EQ(numbers, std::vector({1, 2}));
}

TEST(Writing, CollectionsOfCollections) {
  TObjectList<TList<int>> lists;
  lists.Add(std::make_unique<TList<int>>())->Items = {1, 2};
  lists.Add(std::make_unique<TList<int>>());
  EXPECT_EQ(Bare(sfJSON, lists), R"("items":[[1,2],[]])");
  for (const auto format : {sfJSON, sfXML}) {
    TObjectList<TList<int>> copy;
    QzDeserialize(format, copy, QzSerialize(format, lists));
    EXPECT_EQ(Bare(sfJSON, copy), Bare(sfJSON, lists));
  }

  struct TPrices : TObjectDictionary<std::string, TPoint> {
  } prices;
  prices.Items["a"] = {1, 2};
  EXPECT_EQ(Bare(sfXML, prices), "<Items><item><Key>a</Key><Value><X>1</X><Y>2</Y></Value></item></Items>");

  // A vector directly inside a vector is refused, unlike the list objects above, which are written
  // as nested arrays. The path counts both wrappers, hence V.V.
  EXPECT_RAISES(QzSerialize(sfJSON, TOne<TOne<std::vector<std::vector<int>>>>{{{{1}, {2}}}}),
                Failure + "\"V.V\"\r\nArrays are only supported as a field or property of another object/record!");
}

struct TPanel : TComponent {
  using TComponent::TComponent;

  TComponent* Buddy = nullptr;
  QZ_CLASS(TPanel) { t.Property<&TPanel::Buddy>("Buddy"); }
};

TEST(Components, AnotherOwnersComponentIsOnlyNamed) {
  QzRegisterType<TPanel>();
  TComponent form;
  form.SetName("Form");
  auto* panel = new TPanel(&form);
  // The form owns both components, so the buddy belongs to another owner than the panel and is
  // written as the name Edit alone.
  panel->Buddy = new TComponent(&form);
  panel->Buddy->SetName("Edit");
  EXPECT_EQ(Bare(sfJSON, panel), R"("owner":"Form","buddy":"Edit","name":"","tag":0)");

  for (const auto format : {sfJSON, sfXML}) {
    TComponent owner;
    const auto copy = QzCreateFrom(format, &owner, QzSerialize(format, panel));
    // The new owner has no component called Edit, so the reference stays empty and none is created
    // for it: the copy is the one counted.
    EXPECT_EQ(dynamic_cast<TPanel&>(*copy).Buddy, nullptr);
    EXPECT_EQ(owner.GetComponents().size(), 1u);
  }
  QzDeserialize(sfJSON, panel, R"({"buddy":{"tag":5}})");
  EXPECT_EQ(panel->Buddy->GetTag(), 0);

  // Makes the panel the buddy's owner, after which the buddy is written in full.
  panel->InsertComponent(panel->Buddy);
  EXPECT_EQ(Bare(sfXML, panel),
            "<Owner>Form</Owner><Buddy><Name>Edit</Name><Tag>0</Tag></Buddy><Name></Name><Tag>0</Tag>");
}

struct TSelfWriting : TInterfacedObject, virtual IPeer, virtual IQzSerializable {
  bool CanSerialize(TQzSerializeFormat) override { return true; }
  TQzSerializedData Serialize(TQzSerializeFormat format, const TStringList*) override {
    return format == sfJSON ? R"({"own":1})" : "<own/>";
  }
};

// The second letter of a name is its dispatch number: i for Size, r for Broken, a for Takes, e for
// Self. Size is thus written as 3, Broken is skipped because it throws, Takes is left out because
// it needs an argument, and Self leads back to the object and becomes empty braces.
struct TLateBound : TInterfacedObject, virtual IPeer, virtual IDispatch {
  std::vector<TFunctionDescription> GetFunctions() override {
    return {{"Size"}, {"Broken"}, {"Takes", INVOKE_FUNC, 1}, {"Self"}};
  }
  std::optional<TDispID> GetIDOfName(std::string_view name) override { return static_cast<TDispID>(name[1]); }
  Variant Invoke(TDispID member, TInvokeKind, std::span<const Variant>) override {
    if (member == 'r') throw EOleError("broken");
    return member == 'e' ? DispatchToVar(this) : Variant(3);
  }
};

struct TAutomationHelper : TQzSerializerHelper {
  void Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo* type, const TValueRef& value,
                 bool&) override {
    serializer.SerializeName(name, smtProperty, qtkClass, qtkInterface);
    serializer.SerializeInterface(name, type, value.AsObject(), -1);
  }
  QZ_CLASS(TAutomationHelper) { t.Name("Test.TAutomationHelper"); }
};

struct TAutomated {
  Ref<IPeer> Peer;
};
void Describe(Type<TAutomated>& t) {
  t.Property<&TAutomated::Peer>("Peer", SerializerHint(shoSerializerHelper, "Test.TAutomationHelper"));
}

TEST(Writing, InterfacesWriteThemselvesOrThroughAutomation) {
  const TOne<Ref<IPeer>> own{MakeRef<TSelfWriting>()};
  EXPECT_EQ(QzSerialize(sfJSON, own), R"({"className":"TOne","v":{"own":1}})");
  EXPECT_EQ(Bare(sfXML, own), "<V><own/></V>");

  const TAutomated automated{MakeRef<TLateBound>()};
  EXPECT_RAISES(QzSerialize(sfJSON, TOne<Ref<IPeer>>{automated.Peer}),
                Failure + "\"\"\r\nThe field \"V\" of type \"IPeer\" cannot be serialized!");
  // Has to run before the registration below: while the helper's name is unknown, writing stops
  // with an assertion.
  EXPECT_THROW(QzSerialize(sfJSON, automated), EAssertionFailed);
  QzRegisterType<TAutomationHelper>();
  EXPECT_EQ(Bare(sfJSON, automated), R"("peer":{"className":"IPeer","size":3,"self":{}})");
  EXPECT_RAISES(QzSerialize(sfJSON, own.V), "Exception: Values of type \"tkInterface\" cannot be serialized!");
}

TEST(Writing, AnEventCallNamesItsArguments) {
  const TTypeInfo* event = TypeOf<TVisibilities>()->GetProperty("OnSold")->Type();
  const auto call = [&](TQzSerializeFormat format, std::vector<TValue> arguments) {
    TMemoryStream stream;
    QzCreateSerializer(format, {})->Serialize(stream, event, "OnSold", arguments);
    return stream.Take();
  };
  EXPECT_EQ(call(sfJSON, {2, "pen"}), R"({"className":"TSoldEvent","count":2,"name":"pen"})");
  // The argument is a 64-bit integer, yet the type written is the int of the event's prototype.
  EXPECT_EQ(
      call(sfXML, {int64_t{2}, "pen"}),
      R"(<root xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
      R"( xsi:type="TSoldEvent"><Count xsi:type="xsd:int">2</Count><Name xsi:type="xsd:string">pen</Name></root>)");
  EXPECT_RAISES(
      call(sfJSON, {2}),
      "Exception: Failed to trigger the event!\r\nThe paramatercount does not match the count of the prototype.");
}

TEST(Registry, AMissingClassIsReported) {
  EXPECT_RAISES(QzSerialize(sfUnknown, 1), "Exception: There is no registered serializer for \"Unknown\"!");
  // The format's range goes beyond the formats that have names.
  for (const int format : {3, 4}) {
    const auto unnamed = static_cast<TQzSerializeFormat>(format);
    int value = 1;
    EXPECT_RAISES(QzSerialize(unnamed, value),
                  Format("Exception: There is no registered serializer for \"%d\"!", format));
    EXPECT_RAISES(QzCreateDeserializer(unnamed, value),
                  Format("Exception: There is no registered deserializer for \"%d\"!", format));
    EXPECT_RAISES(QzDeserializeEx(unnamed, nullptr, TypeOf<TItem>(), "{}"),
                  Format("Exception: There is no registered %d deserializer for TItem!", format));
    // Unlike the calls above, the lookup answers with null instead of throwing.
    EXPECT_EQ(QzFindSerializerClass(unnamed, nullptr), nullptr);
  }
  EXPECT_RAISES(QzDeserializeEx(sfJSON, nullptr, TypeOf<TFileStream>(), "{}"),
                "Exception: There is no registered JSON deserializer for TFileStream!");
}

}  // namespace
}  // namespace qz::model
