#include <thread>

#include "Fixture.h"
#include "Platform/rtl/Text.h"
#include "xml/uQzJSONSerializer.h"
#include "xml/uQzSerializerHelpers.h"
#include "xml/uQzXMLSerializer.h"

namespace qz::model {
namespace {

struct THooked : TQzSerializableObject {
  bool CanSerializeChild(TQzSerializer&, TObject* child, TClass, std::string& name) override {
    name = "Renamed";
    return child != nullptr;
  }
  void BeforeDeserialize(TQzDeserializer& deserializer) override {
    TQzSerializableObject::BeforeDeserialize(deserializer);
    Log += "(";
  }
  void AfterDeserialize(TQzDeserializer& deserializer) override {
    Log += IsDeserializing() ? ")" : "?";
    TQzSerializableObject::AfterDeserialize(deserializer);
  }
  TQzCanDeserialize CanDeserialize(TQzDeserializer&, std::string&, std::string& name, std::string&) override {
    if (SameText(name, "Renamed")) name = "Child";
    return name == "say" ? desYes : desNo;
  }
  void DeserializeValue(TQzDeserializer& deserializer, std::string_view, std::string_view name, std::string_view value,
                        std::string_view, bool& handled) override {
    handled = name == "say";
    if (handled) Log += deserializer.ValueToStr(value);
  }

  std::string Log;
  std::unique_ptr<THooked> Child;
  TColor Color{};
  QZ_CLASS(THooked) { t.Property<&THooked::Child>("Child").Property<&THooked::Color>("Color"); }
};

TEST(Hooks, RenameLeaveOutAndTakeMembers) {
  THooked object;
  QzDeserialize(sfJSON, object, R"({"say":["a","\u0062"],"color":{"asInt":1},"renamed":"{\"color\":40}","say":"c"})");
  EXPECT_EQ(object.Log + object.Child->Log, "(abc)()");
  EXPECT_EQ(Bare(sfXML, object), "<Renamed><Color>Blue</Color></Renamed><Color>Green</Color>");
  EXPECT_TRUE(Bare(sfJSON, object.Child).starts_with(R"("color":{)"));
}

TEST(Hooks, EachElementOfAnArrayRunsItsOwnHooks) {
  for (const auto& [format, text] : {std::pair{sfJSON, R"([{"say":"a"},{"say":""},{"say":"b"}])"},
                                     {sfXML, "<array><e><say>a</say></e><e><say/></e><e><say>b</say></e></array>"}}) {
    std::vector<std::unique_ptr<THooked>> objects;
    QzDeserialize(format, objects, text);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->Log + objects[1]->Log + objects[2]->Log, "(a)()(b)");
  }
}

TEST(Hooks, AnElementsOwnTextIsNotOfferedAsTheMemberOfTheElementBefore) {
  std::vector<std::unique_ptr<THooked>> objects;
  QzDeserialize(sfXML, objects, "<array><e xmlns='urn:a'><say>a</say></e><e>b</e><e><say>c</say>d</e></array>");
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]->Log + objects[1]->Log + objects[2]->Log, "(a)()(cd)");
}

TEST(Hooks, AFailedReadUnlocksEveryObject) {
  for (const auto& [format, text] : {std::pair{sfJSON, R"({"child":{"color":9}})"}, {sfXML, "<r><Child><Color>"}}) {
    THooked object;
    EXPECT_THROW(QzDeserialize(format, object, text), Exception);
    EXPECT_EQ(object.Log + object.Child->Log, "()()");
    std::thread([&] { QzSerialize(sfJSON, object); }).join();
  }
}

TEST(Hooks, ThreadsTakeTurnsOnOneObject) {
  TOddities shared;
  shared.SetScores({0, 0});
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&shared, i] {
      for (int round = 0; round < 50; ++round) {
        QzDeserialize(sfJSON, shared, Format(R"({"marks":[%d,%d]})", i, i));
        TOddities copy;
        QzDeserialize(sfXML, copy, QzSerialize(sfXML, shared));
        EXPECT_EQ(copy.GetScores().at(0), copy.GetScores().at(1));
      }
    });
  }
}

struct TSelfReading : TObject, virtual IQzDeserializable {
  bool CanDeserialize(TQzSerializeFormat format) override { return format == sfXML; }
  void Deserialize(TQzSerializeFormat, std::string_view data, const TStringList*) override { Data = data; }
  std::string Data;
};

TEST(Hooks, AnObjectCanTakeTheWholeInput) {
  TSelfReading object;
  QzDeserialize(sfXML, object, "not even XML");
  QzDeserialize(sfJSON, object, "{}");
  EXPECT_EQ(object.Data, "not even XML");
}

struct TBase : TObject {
  QZ_CLASS(TBase) {}
};
struct TDerived : TBase {
  QZ_CLASS(TDerived) {}
};

TEST(Helpers, TheNearestAncestorsRowWins) {
  const TClass forList = TypeOf<TQzListSerializerHelper>(), fromList = TypeOf<TQzListDeserializerHelper>();
  QzRegisterSerializerHelper(TypeOf<TDerived>(), forList, fromList);
  QzRegisterSerializerHelper(TypeOf<TBase>(), TypeOf<TQzSerializerHelper>(), nullptr);
  EXPECT_EQ(FindSerializerHelper(TypeOf<TDerived>())->ClassInfo(), forList);
  EXPECT_EQ(FindSerializerHelper(TypeOf<TItem>()), nullptr);

  EXPECT_RAISES(QzRegisterSerializerHelper(TypeOf<TDerived>(), forList, TypeOf<TQzDeserializerHelper>()),
                "EAssertionFailed: Invalid Serializer/Deserializer combination!");
  QzRegisterSerializerHelper(TypeOf<TDerived>(), forList, nullptr);
  EXPECT_EQ(FindDeserializerHelper(TypeOf<TDerived>()), nullptr);
  EXPECT_RAISES(SerializerHint(shoDeserializerHelper, "Shop.TItem").GetDeserializerHelperClass(),
                "Exception: The specified helperclass is not a descendant of TQzDeserializerHelper!");
}

// Readers without a value of their own, which fill separate variables, as those of a method's arguments do.
struct TArguments {
  TColor Color{};
  std::vector<TPoint> Path;
  TPoint Header;
};

struct TJSONArgumentReader : TQzJSONDeserializer, TArguments {
  TQzDeserializer* CheckInstance() override { return this; }
  TQzCanDeserialize CanDeserialize(std::string&, std::string& name, std::string&, bool) override {
    if (name != "color" && name != "path") return desIgnore;
    SelectMember(name == "color" ? TValueRef::Of(Color) : TValueRef::Of(Path));
    CreateChildDeserializerIfNeeded(name);
    return desYes;
  }
};

struct TXMLArgumentReader : TQzXMLDeserializer, TArguments {
  TQzDeserializer* CheckInstance() override { return this; }
  void StartElement(std::string_view, std::string_view name, std::string_view, const IQzSAXAttributes&) override {
    FLevel = name == "Header" ? 0 : 1;
    if (name == "Header") QzCreateDeserializer(sfXML, Header)->SetParent(this);
    if (name == "Path") CreateChildDeserializer(name, Path);
  }
  void Characters(std::string_view text) override { ValueToVariable(TValueRef::Of(Color), text); }
};

TEST(Descendants, CanReadIntoVariablesOfTheirOwn) {
  TJSONArgumentReader json;
  json.Deserialize(R"({"other":{"path":1},"path":[{"x":1}],"color":{"asString":"Blue"}})");
  TXMLArgumentReader xml;
  xml.Deserialize("<e><Header><h Y='5'><X>4</X></h></Header><m><Path><p><X>1</X></p></Path><c>Blue</c></m></e>");

  for (const TArguments& arguments : {TArguments(json), TArguments(xml)}) {
    EXPECT_EQ(arguments.Color, TColor::clBlue);
    EXPECT_EQ(arguments.Path, (std::vector<TPoint>{{1, 0}}));
  }
  EXPECT_EQ(xml.Header, (TPoint{4, 5}));
}

}  // namespace
}  // namespace qz::model
