#include "common/uQzHooks.h"
#include "common/uQzTypes.h"

#include "support/Testing.h"

namespace qz {
namespace {

TEST(Types, SerializersFallBackToAncestorsAndThenTheDefault) {
  EXPECT_EQ(TQzTypes::FindSerializers(TypeOf<TQzComponent>(), sfUnknown), nullptr);
  TQzTypes::RegisterTypeSerializers(nullptr, sfUnknown, {TypeOf<TObject>()});
  TQzTypes::RegisterTypeSerializers(TypeOf<TPersistent>(), sfUnknown, {TypeOf<TQzObject>()});
  EXPECT_EQ(TQzTypes::FindSerializers(TypeOf<TQzComponent>(), sfUnknown)->Serializer, TypeOf<TQzObject>());
  EXPECT_EQ(TQzTypes::FindSerializers(TypeOf<int>(), sfUnknown)->Serializer, TypeOf<TObject>());
}

TEST(Types, FindsNamesAliasesAndVariantTypes) {
  EXPECT_RAISES(TQzTypes::GetTypeInfo("Span", tnkSchema), "EQzTypeNotFound: The type \"Span\" is not registered!");
  TQzTypes::RegisterTypeAlias(TypeOf<TQzDuration>(), {"Span"});
  EXPECT_EQ(TQzTypes::GetTypeInfo("Span", tnkSchema), TypeOf<TQzDuration>());
  EXPECT_EQ(TQzTypes::GetVarType("System.TArray<System.Byte>", tnkQualified, varUnknown), varArray | varByte);
  EXPECT_EQ(TQzTypes::GetVarType("TQzDuration", tnkQualified, varUnknown), varUnknown);
  EXPECT_EQ(TQzTypes::VarTypeInfo(uint16_t{1})->SchemaName("xsd"), "xsd:unsignedShort");
}

TEST(Types, VariantMainKindsKeepTheirNumbers) {
  const std::pair<Variant, int> cases[] = {
      {Variant(), 0},      {Variant::Null(), 0},         {7, 1}, {2.5, 2}, {"x", 3}, {true, 4},
      {TDateTime(1.5), 5}, {Variant::ArrayOf({1, 2}), 6}};
  for (const auto& [value, kind] : cases)
    EXPECT_EQ(int(TQzTypes::VarMainTypeKind(value)), kind) << int(value.GetType());
}

TEST(Hooks, RaiseUntilTheMarkupPackageSetsThem) {
  EXPECT_RAISES(QzCreateJSONDoc("{}"),
                "EQzException: JSON documents are not available, because the package qzmarkup is not loaded!");
  EXPECT_RAISES(QzGetXMLDocValue(nullptr, "/a"),
                "EQzException: XML documents are not available, because the package qzmarkup is not loaded!");
  SetGetXMLDocValue([](const Ref<IInterface>&, std::string_view path) { return Variant(std::string(path) + "!"); });
  EXPECT_EQ(QzGetXMLDocValue(nullptr, "/a").ToString(), "/a!");
  SetGetXMLDocValue(nullptr);
}

TEST(ObjectEx, AnnouncesItsDestructionToThoseStillListening) {
  struct TListener : TQzObjectEx {
    void OnObjectDestroyed(TObject*) override { ++Notices; }
    int Notices = 0;
  } staying, leaving;
  auto object = MakeRef<TQzObjectEx>();
  object->AddFreeNotification(&staying);
  object->AddFreeNotification(&leaving);
  object->RemoveFreeNotification(&leaving);
  object = nullptr;
  EXPECT_EQ(staying.Notices, 1);
  EXPECT_EQ(leaving.Notices, 0);
}

}  // namespace
}  // namespace qz
