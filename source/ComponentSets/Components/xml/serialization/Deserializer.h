#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Lists.h"
#include "Platform/rtl/Variant.h"
#include "xml/serialization/CustomSerializer.h"
#include "xml/serialization/Helper.h"
#include "xml/serialization/Hints.h"

namespace qz {

class TQzTextParser;
namespace detail {
struct TMemberPlan;
}

/// Collects the new objects that nothing else owns, which are those stored in plain pointers.
using TQzDeserializerObjectList = TObjectList<TObject>;
using TQzDeserializerClass = TClass;

class IQzDeserializer : public virtual IQzCustomSerializer {
 public:
  static constexpr std::string_view IID = "{ADF0EEA2-F6A1-459A-B917-B4A3481C9791}";

  virtual TQzDeserializerObjectList* GetCreatedObjects() = 0;
  /// After a failure, the members that were read until then keep their new values.
  virtual void Deserialize(std::string_view data) = 0;
  virtual void Deserialize(TStream& stream) = 0;
};

/// Fills a value from the events of a format. For each member the format asks CanDeserialize, and then passes its text
/// to DeserializeValue, unless a child deserializer has taken the events over until the member's value ends.
///
/// The object parameters "Owner" and "Parent" are given to the components and controls that it creates.
class TQzDeserializer : public TQzCustomSerializer, public virtual IQzDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzDeserializer);

  void Deserialize(std::string_view data) override;
  void Deserialize(TStream& stream) override;
  /// The object that Deserialize has created, if there was no object to fill and no variable to store one in.
  std::unique_ptr<TObject> ReleaseInstance() { return std::move(FCreatedInstance); }

  TQzDeserializerObjectList* GetCreatedObjects() override;
  /// The list is shared with the children. With null there is one that does not own its objects.
  void SetCreatedObjects(TQzDeserializerObjectList* list) { FCreatedObjs = list; }
  /// Makes this the parent's current child, which the parent keeps alive and which takes the events over.
  void SetParent(TQzCustomSerializer* parent) override;

  // The steps of reading, for formats and helpers.

  /// Makes the member of that name the current one, and creates its child if it needs one. An unknown name gives desNo
  /// or, if asked, raises EQzSerializeException; "className", "parent", "owner" and "type" never raise.
  virtual TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                           bool raiseIfNotFound);
  /// Makes any variable the current member.
  void SelectMember(const TValueRef& variable);
  /// Makes an array's next element the current member, and creates its child if it needs one. Null outside an array.
  TValue* InitializeArrayElement(std::string_view name);
  bool IsArraySerializer(TQzTypeKind* elementKind = nullptr) const;
  /// Converts a text and stores it in the current member. With no such member and no name, the text is serialized data
  /// for the whole bound value.
  virtual void DeserializeValue(std::string_view namespaceURI, std::string_view name, std::string_view value,
                                std::string_view qualifiedTypeName);
  /// Whether that text is empty because the value is a null.
  bool IsValueNull() const { return FValueIsNull; }
  virtual void DeserializeStartType();
  virtual void DeserializeEndType();

  /// The child for the current member if that is an array, a record or an object; a nil object is created first. Null
  /// also for an object that stays nil, a component of another owner, and one that is already being read further out.
  virtual TQzDeserializer* CreateChildDeserializerIfNeeded(std::string_view name);
  /// A started child that fills the value in place, of the registered class unless one is given.
  TQzDeserializer* CreateChildDeserializer(std::string_view name, TQzTargetValue value,
                                           const SerializerHint* hint = nullptr,
                                           TQzDeserializerClass deserializerClass = nullptr);

  /// Whether the data names a class for the current member. An empty name stands for nil.
  virtual bool ReadClassName(std::string& name);
  /// The class to create where `declared` is expected and the data says `name`: the declared one or a registered
  /// descendant. Null for any other, and for one that cannot be created.
  static TClass ResolveClass(TClass declared, std::string_view name, bool hasHelper = false);
  virtual std::unique_ptr<TObject> CreateInstance(const TTypeInfo* type);
  /// The same for a caller that will own the object, so a component gets no owner.
  std::unique_ptr<TObject> CreateUnownedInstance(const TTypeInfo* type);
  /// A new value that a TValue is to hold when the data names a record or a class for it: an object is owned by the
  /// TValue unless the list of created objects owns it. Empty for any other type.
  TValue NewHeldValue(const TTypeInfo& type);
  /// Lets the current member, a TValue, hold the value and starts the child that reads it as its own type.
  TQzDeserializer* CreateHeldValueChild(std::string_view name, TValue value);

  // The conversions of a text as it stands in the input.

  virtual std::string ValueToStr(std::string_view value) = 0;
  virtual int ValueToInt(std::string_view value);
  virtual int64_t ValueToInt64(std::string_view value);
  virtual double ValueToFloat(std::string_view value);
  virtual TDate ValueToDate(std::string_view value);
  virtual TTime ValueToTime(std::string_view value);
  virtual TDateTime ValueToDateTime(std::string_view value);
  virtual bool ValueToBool(std::string_view value);
  /// A text, unless the name is that of another simple type.
  virtual Variant ValueToVar(std::string_view value, std::string_view qualifiedTypeName);
  /// Raises unless the name is that of a registered simple type.
  virtual TValue ValueToVal(std::string_view value, std::string_view qualifiedTypeName);
  /// Stores a text in a variable of any simple type. Raises for what the type cannot hold, and then changes nothing.
  void ValueToVariable(const TValueRef& variable, std::string_view value, std::string_view qualifiedTypeName = {});

 protected:
  /// Parses FStream and drives the steps above.
  virtual void DoDeserialize() = 0;
  /// The class that the start of the data names, or nothing.
  virtual std::string ReadClassName(TQzTextParser& parser) = 0;
  /// Creates the root object if there is none, and returns the deserializer that is to read the data.
  virtual TQzDeserializer* CheckInstance();

  /// Readies a child whose value has ended for another value of its type, which spares making one per element. False,
  /// with nothing changed, in a class whose state this does not know, which is any class that does not override it.
  virtual bool ResetFormat() { return false; }

  /// The field of that name if it is of a plain simple type and nothing but the core would have a say in reading it,
  /// which then is the current member and takes the text by ValueToVariable of FMemberTypeInfo; else empty. It spares
  /// the common member the steps that helpers, hooks and descendants may change. Only a class that overrides none of
  /// them may use it.
  TValueRef FindTextField(std::string_view name);
  /// ValueToVariable where the variable's type is known already, which spares asking its storage. Inline, as the text
  /// of nearly every member passes here.
  void ValueToVariable(const TTypeInfo& type, const TValueRef& variable, std::string_view value,
                       std::string_view qualifiedTypeName = {}) {
    if (!StoreCommon(variable, value)) StoreOther(type, variable, value, qualifiedTypeName);
  }

  /// Whether FindMember would pass the name over, being a quiet one that the type does not know, and nothing but the
  /// core would have a say in it; the format may then skip the value at once. The same rule as for FindTextField holds.
  bool IsQuietMember(std::string_view name);

  /// Reads the bound value from a text of its own, which was a mere string in the input.
  void DeserializeText(std::string_view text);
  /// Whether the helper or the hooks have taken the text.
  bool OfferToHelpers(std::string_view namespaceURI, std::string_view name, std::string_view value,
                      std::string_view qualifiedTypeName);
  /// Whether this is the deserializer whose DoDeserialize is running, which has nobody to hand the events back to.
  bool IsParsing() const { return FIsParsing; }
  /// The child whose value has not ended yet, or null.
  TQzDeserializer* GetOpenChild() const { return FChild && FChild->FIsOpen ? FChild.get() : nullptr; }
  /// Ends the children, and runs their objects' last hooks, after a failure.
  void AbandonChildren() noexcept;
  void ClearMember();
  const detail::TMemberPlan& GetPlan();
  [[noreturn]] static void FailValue(std::string_view value, const TTypeInfo& type);

  /// Stands in for the name of an element that has none.
  static constexpr std::string_view ElementName = "ArrayElm";

  /// The current member: null unless it is a field or property, and then its type and where its value goes.
  const TRttiProperty* FMember = nullptr;
  const TTypeInfo* FMemberTypeInfo = nullptr;
  TValue FMemberValue;
  std::unique_ptr<TQzDeserializerHelper> FCHelper;
  bool FValueIsNull = false;
  /// Set by a format while the current member is the previous one again, so that an array goes on growing.
  bool FMemberRepeats = false;

 private:
  TQzDeserializer* Parent() const { return static_cast<TQzDeserializer*>(FParent); }
  void Read();
  void Parse();
  TQzCanDeserialize FindMember(std::string_view name, std::string& qualifiedTypeName, bool raiseIfNotFound);
  TObject* CreateMemberObject();
  TQzDeserializer* RecycleChild(TQzTargetValue& value, const SerializerHint* hint);
  void StoreMember();
  void EndHooks();
  void Abandon() noexcept;
  bool StoreCommon(const TValueRef& variable, std::string_view value);
  void StoreOther(const TTypeInfo& type, const TValueRef& variable, std::string_view value,
                  std::string_view qualifiedTypeName);
  int64_t ValueToOrdinal(const TTypeInfo& type, std::string_view value, std::string_view qualifiedTypeName);
  double ValueToNumber(const TTypeInfo& type, std::string_view value);

  TQzDeserializerObjectList* FCreatedObjs = nullptr;
  std::unique_ptr<TQzDeserializerObjectList> FOwnList;
  std::unique_ptr<TObject> FCreatedInstance;
  /// A new object in a plain pointer, until the property's setter has taken it.
  std::unique_ptr<TObject> FPendingObject;
  Ref<TQzDeserializer> FChild;
  /// Set from BeforeDeserialize until AfterDeserialize.
  IQzDeserializerHelper* FIHelper = nullptr;
  const SerializerHint* FMemberHelper = nullptr;
  const detail::TMemberPlan* FPlan = nullptr;
  size_t FNextMember = 0;
  size_t FNextElement = 0;
  bool FIsOpen = false;
  bool FIsParsing = false;
  bool FStoreAfterChild = false;
};

}  // namespace qz
