#include "xml/uQzSerializerHelpers.h"

#include "Platform/rtl/Text.h"
#include "common/uQzVariants.h"
#include "xml/serialization/Routines.h"

namespace qz {
namespace {

constexpr std::string_view RootMember = "Items";

// Has `writeItems` write the items of a collection through a child, as an array of that type.
void SerializeAsArray(TQzSerializer& serializer, std::string_view name, TObject& collection, const TTypeInfo* arrayType,
                      auto writeItems) {
  if (name.empty()) name = RootMember;
  serializer.SerializeName(name, smtProperty, qtkClass, qtkDynArray);
  const Ref<TQzSerializer> child = serializer.CreateChildSerializer(collection);
  child->SerializeStartType(name, arrayType, -1);
  writeItems(*child);
  child->SerializeEndType(name, arrayType, -1);
}

// A nil object has only its class to tell the type of its value, which takes an instance.
const TTypeInfo* ValueTypeOf(TClass simpleType) {
  if (!simpleType->CanCreate()) return TypeOf<Variant>();
  return detail::Instantiate<TQzCustomSimpleType>(simpleType)->ValueTypeInfo();
}

}  // namespace

void Describe(Type<TSchemaPair>& t) {
  t.Name("uQzSerializerHelpers.TSchemaPair").Field<&TSchemaPair::Key>("Key").Field<&TSchemaPair::Value>("Value");
}

QZ_DESCRIBE_CLASS(TQzSimpleTypeSerializerHelper) { t.Name("uQzSerializerHelpers.TQzSimpleTypeSerializerHelper"); }
QZ_DESCRIBE_CLASS(TQzSimpleTypeDeserializerHelper) { t.Name("uQzSerializerHelpers.TQzSimpleTypeDeserializerHelper"); }
QZ_DESCRIBE_CLASS(TQzListSerializerHelper) { t.Name("uQzSerializerHelpers.TQzListSerializerHelper"); }
QZ_DESCRIBE_CLASS(TQzListDeserializerHelper) { t.Name("uQzSerializerHelpers.TQzListDeserializerHelper"); }
QZ_DESCRIBE_CLASS(TQzObjectListSerializerHelper) { t.Name("uQzSerializerHelpers.TQzObjectListSerializerHelper"); }
QZ_DESCRIBE_CLASS(TQzObjectListDeserializerHelper) { t.Name("uQzSerializerHelpers.TQzObjectListDeserializerHelper"); }
QZ_DESCRIBE_CLASS(TQzDictionarySerializerHelper) { t.Name("uQzSerializerHelpers.TQzDictionarySerializerHelper"); }
QZ_DESCRIBE_CLASS(TQzDictionaryDeserializerHelper) { t.Name("uQzSerializerHelpers.TQzDictionaryDeserializerHelper"); }

void TQzSimpleTypeSerializerHelper::Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo* type,
                                              const TValueRef& value, bool& handled) {
  const auto* object = value.As<TQzCustomSimpleType*>();
  const TTypeInfo* valueType = object ? object->ValueTypeInfo() : ValueTypeOf(type);
  const Variant content = object ? object->GetValue() : Variant();
  serializer.SerializeName(name, smtProperty, qtkClass, valueType->TypeKind);
  serializer.SerializeValue(name, valueType, QzVarIsEmpty(content) ? TValueRef() : TValueRef::Of(content), -1, {});
  handled = true;
}

TQzCanDeserialize TQzSimpleTypeDeserializerHelper::CanDeserialize(TQzDeserializer&, std::string&, std::string&,
                                                                  std::string&) {
  return desYes;
}

void TQzSimpleTypeDeserializerHelper::DeserializeValue(TQzDeserializer& deserializer, std::string_view,
                                                       std::string_view, std::string_view value, std::string_view,
                                                       bool& handled) {
  handled = true;
  if (deserializer.IsValueNull()) return;
  auto& object = deserializer.GetInstance<TQzCustomSimpleType>();
  const TValue content = TValue::Make(object.ValueTypeInfo());
  deserializer.ValueToVariable(content, value);
  object.SetValue(content);
}

void TQzListSerializerHelper::Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo*,
                                        const TValueRef& value, bool& handled) {
  auto* list = value.As<TCustomList*>();
  handled = list != nullptr;
  if (!list) return;
  const TValueRef items = list->GetItems();
  SerializeAsArray(serializer, name, *list, items.Type(), [&](TQzSerializer& child) {
    const std::string& itemName = items.Type()->ElementType()->SchemaName();
    for (size_t i = 0; i < items.GetArrayLength(); ++i) {
      SerializeItem(child, itemName, items.GetArrayElement(i), static_cast<int>(i));
    }
  });
}

void TQzListSerializerHelper::SerializeItem(TQzSerializer& list, std::string_view name, const TValueRef& item,
                                            int index) {
  list.SerializeElement(name, item, index);
}

void TQzObjectListSerializerHelper::SerializeItem(TQzSerializer& list, std::string_view name, const TValueRef& item,
                                                  int index) {
  TObject* object = item.AsObject();
  if (!object || list.IsInProgress(object)) return list.SerializeValue(name, item.Type(), {}, index, {});
  if (!list.SerializeByHelper(name, item)) list.SerializeChild(name, *object, index);
}

TQzCanDeserialize TQzListDeserializerHelper::CanDeserialize(TQzDeserializer& deserializer, std::string&,
                                                            std::string& name, std::string&) {
  if (!SameText(name, RootMember)) return StartItem(deserializer, name);
  deserializer.CreateChildDeserializer(RootMember, deserializer.GetInstance<TCustomList>());
  return desYes;
}

TQzCanDeserialize TQzListDeserializerHelper::StartItem(TQzDeserializer& deserializer, std::string_view name) {
  const TValueRef items = deserializer.GetInstance<TCustomList>().GetItems();
  const size_t index = items.GetArrayLength();
  items.SetArrayLength(index + 1);
  deserializer.SelectMember(items.GetArrayElement(index));
  deserializer.CreateChildDeserializerIfNeeded(name);
  return desYes;
}

TQzCanDeserialize TQzObjectListDeserializerHelper::StartItem(TQzDeserializer& deserializer, std::string_view name) {
  auto& list = deserializer.GetInstance<TCustomObjectList>();
  if (!list.GetOwnsObjects()) return desNo;

  TClass itemClass = list.GetItems().Type()->ElementType();
  if (std::string className; deserializer.ReadClassName(className)) {
    if (className.empty()) {
      list.AddObject(nullptr);
      return desIgnore;
    }
    itemClass = TQzDeserializer::ResolveClass(itemClass, className);
  }
  if (!itemClass || !itemClass->CanCreate()) return desNo;

  auto item = deserializer.CreateUnownedInstance(itemClass);
  TObject& added = *item;
  list.AddObject(std::move(item));
  deserializer.CreateChildDeserializer(name, added);
  return desYes;
}

void TQzDictionarySerializerHelper::Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo*,
                                              const TValueRef& value, bool& handled) {
  auto* dictionary = value.As<TCustomDictionary*>();
  handled = dictionary != nullptr;
  if (!dictionary) return;
  SerializeAsArray(serializer, name, *dictionary, TypeOf<TSchemaDictionary>(), [&](TQzSerializer& child) {
    int index = 0;
    for (const auto& [key, item] : dictionary->GetPairs()) {
      const TSchemaPair pair{TValue::Borrow(key), TValue::Borrow(item)};
      child.SerializeChild("item", pair, index++);
    }
  });
}

TQzCanDeserialize TQzDictionaryDeserializerHelper::CanDeserialize(TQzDeserializer& deserializer, std::string&,
                                                                  std::string& name, std::string&) {
  auto& dictionary = deserializer.GetInstance<TCustomDictionary>();
  AddPending(deserializer);
  if (SameText(name, RootMember)) {
    deserializer.CreateChildDeserializer(RootMember, dictionary);
    return desYes;
  }
  FPending = dictionary.NewPair();
  deserializer.SelectMember(FPending);
  deserializer.CreateChildDeserializerIfNeeded(name);
  return desYes;
}

void TQzDictionaryDeserializerHelper::DeserializeEndType(TQzDeserializer& deserializer) { AddPending(deserializer); }

void TQzDictionaryDeserializerHelper::AddPending(TQzDeserializer& deserializer) {
  if (FPending.IsEmpty()) return;
  deserializer.GetInstance<TCustomDictionary>().AddPair(FPending);
  FPending = TValue();
}

namespace startup {

void uQzSerializerHelpers() {
  TQzTypes::RegisterTypeAlias(TypeOf<TSchemaPair>(), {"KeyValuePair"});
  TQzTypes::RegisterTypeAlias(TypeOf<TSchemaDictionary>(), {"ArrayOfKeysAndValues"});

  QzRegisterSerializerHelper(TypeOf<TQzCustomSimpleType>(), TypeOf<TQzSimpleTypeSerializerHelper>(),
                             TypeOf<TQzSimpleTypeDeserializerHelper>());
  QzRegisterSerializerHelper(TypeOf<TCustomList>(), TypeOf<TQzListSerializerHelper>(),
                             TypeOf<TQzListDeserializerHelper>());
  QzRegisterSerializerHelper(TypeOf<TCustomObjectList>(), TypeOf<TQzObjectListSerializerHelper>(),
                             TypeOf<TQzObjectListDeserializerHelper>());
  // What is written can be read: the dictionary has a reading helper too.
  QzRegisterSerializerHelper("TObjectDictionary<T,T>", TypeOf<TQzDictionarySerializerHelper>(),
                             TypeOf<TQzDictionaryDeserializerHelper>());
}

}  // namespace startup
}  // namespace qz
