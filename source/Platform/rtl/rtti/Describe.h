#pragma once

#include <initializer_list>
#include <tuple>

#include "Platform/rtl/Bytes.h"
#include "Platform/rtl/rtti/Signature.h"

/// Opens the description of a class, inside that class: `QZ_CLASS(TBox) { t.Name("Shop.TBox").Property<...>(...); }`.
/// What follows it is public.
#define QZ_CLASS(T)                                                              \
  QZ_CLASS_IDENTITY(T)                                                           \
  static ::qz::TClass StaticClassInfo() { return ::qz::detail::Described<T>(); } \
  ::qz::TClass ClassInfo() const override { return StaticClassInfo(); }          \
  static void DescribeClass([[maybe_unused]] ::qz::Type<T>& t)

/// Opens the description of a class that says QZ_DECLARE_CLASS, in its .cpp file.
#define QZ_DESCRIBE_CLASS(T)                                                 \
  ::qz::TClass T::StaticClassInfo() { return ::qz::detail::Described<T>(); } \
  ::qz::TClass T::ClassInfo() const { return StaticClassInfo(); }            \
  void T::DescribeClass([[maybe_unused]] ::qz::Type<T>& t)

namespace qz {

struct Extended;
struct TDate;
struct TDateTime;
struct TTime;

namespace detail {

template <class O>
concept MemberOption = std::is_same_v<O, TMemberVisibility> || std::is_base_of_v<TCustomAttribute, O>;

template <class O>
void ApplyOption(TRttiMember& member, O option) {
  if constexpr (std::is_same_v<O, TMemberVisibility>) {
    member.Visibility = option;
  } else {
    member.Attributes.push_back(std::make_shared<const O>(std::move(option)));
  }
}

}  // namespace detail

/// What a description is written with: in QZ_CLASS for a class, and in a function `void Describe(Type<T>& t)` beside
/// the type for an enumeration, a record or (optionally) an interface. It runs once, when the type is first used.
///
/// The `options` of a member are its attributes and, to override the default, a visibility. Properties, methods and
/// events are published; fields are public. A record that holds a vector of `unique_ptr` must be move-only.
template <class T>
class Type {
 public:
  explicit Type(TTypeInfo& info) : FInfo(info) {}

  /// "Unit.TName". Without it the type has its C++ name and no unit.
  Type& Name(std::string_view qualifiedName) {
    FInfo.SetName(qualifiedName);
    return *this;
  }
  /// The name of a template's instance: "Unit.TName<Arguments>".
  template <class... Arguments>
  Type& GenericName(std::string_view qualifiedName) {
    FInfo.SetGenericName(qualifiedName, {TypeOf<Arguments>()...});
    return *this;
  }
  /// A further name by which data can name the type.
  Type& Alias(std::string_view alias) {
    FInfo.Aliases.emplace_back(alias);
    return *this;
  }
  /// Another name in data than the short one. With a data type from sdtByte on, the name is one of XML Schema's.
  Type& Schema(std::string_view name, TQzSchemaDataType dataType) {
    FInfo.BareSchemaName = name;
    FInfo.SchemaDataType = dataType;
    FInfo.IsSchemaBuiltIn = dataType >= sdtByte || name == "anyType";
    return *this;
  }
  template <std::derived_from<TCustomAttribute>... A>
  Type& Attributes(A... attributes) {
    (FInfo.Attributes.push_back(std::make_shared<const A>(std::move(attributes))), ...);
    return *this;
  }

  /// A class's base is its nearest described ancestor unless said here; a record has none unless said.
  template <class B>
  Type& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Not a base of this type");
    if constexpr (!detail::Referable<T>) {
      const T record{};
      QZ_ASSERT(static_cast<const void*>(static_cast<const B*>(&record)) == &record, "A record's base must come first");
    }
    FInfo.BaseType = TypeOf<B>();
    return *this;
  }

  Type& Values(std::initializer_list<std::pair<T, std::string_view>> values) requires std::is_enum_v<T> {
    for (const auto& [value, name] : values)
      FInfo.EnumValues.push_back({static_cast<int64_t>(value), std::string(name)});
    return *this;
  }
  /// The names of the ordinals 0, 1, 2 and so on.
  Type& Names(std::initializer_list<std::string_view> names) requires std::is_enum_v<T> {
    for (const auto name : names) FInfo.EnumValues.push_back({std::ssize(FInfo.EnumValues), std::string(name)});
    return *this;
  }

  template <auto Member, detail::MemberOption... Options>
  Type& Field(std::string_view name, Options... options) {
    static_assert(std::is_member_object_pointer_v<decltype(Member)>, "A field is a data member");
    TRttiField& field = FInfo.DeclaredFields.emplace_back(MakeProperty<Member, nullptr>());
    field.IsField = true;
    return Finish(field, name, mvPublic, std::move(options)...);
  }
  /// A data member, a getter alone (read-only), a getter and a setter, or nullptr and a setter (write-only).
  template <auto Read, auto Write = nullptr, detail::MemberOption... Options>
  Type& Property(std::string_view name, Options... options) {
    return Finish(FInfo.DeclaredProperties.emplace_back(MakeProperty<Read, Write>()), name, std::move(options)...);
  }

  /// A reference parameter that is not const is a var parameter, or with `Out(name)` an out parameter.
  template <auto Member, detail::MemberOption... Options>
  Type& Method(std::string_view name, typename detail::SignatureOf<Member>::Names names, Options... options) {
    using Signature = detail::SignatureOf<Member>;
    TRttiMethod& method = FInfo.DeclaredMethods.emplace_back();
    method.Parameters = std::move(names.Parameters);
    method.ResultStorage = Signature::ResultStorage();
    method.Call = &Signature::template Call<T, Member>;
    return Finish(method, name, std::move(options)...);
  }
  template <auto Member, detail::MemberOption... Options>
  Type& Method(std::string_view name, Options... options) requires(detail::SignatureOf<Member>::Arity == 0) {
    return Method<Member>(name, {}, std::move(options)...);
  }

  /// A property that cannot be read. The attributes go to both it and its type.
  template <auto Member, detail::MemberOption... Options>
  Type& Event(std::string_view name, typename detail::SignatureOf<Member>::Names names, Options... options) {
    Property<Member>(name, std::move(options)...);
    TRttiProperty& event = FInfo.DeclaredProperties.back();
    auto type = std::make_shared<TTypeInfo>();
    type->Storage = event.Storage;
    type->Attributes = event.Attributes;
    type->MakeEvent(name, std::move(names.Parameters), detail::SignatureOf<Member>::ResultStorage());
    event.EventType = std::move(type);
    event.IsReadable = false;
    return *this;
  }

  /// For a distinct type whose only content is a Simple: it is then that kind of value, under its own name.
  template <class Simple>
  Type& Like() {
    static_assert(sizeof(T) == sizeof(Simple) && std::is_standard_layout_v<T>);
    FInfo.SetKindsLike(*TypeOf<Simple>());
    FInfo.Kind = TypeOf<Simple>()->Kind;
    return *this;
  }
  /// For a record with `IsNull()` and `Clear()` that stands for a simple value or for none.
  template <auto Read, auto Write>
  Type& Nullable() {
    using Plain = std::remove_cvref_t<std::invoke_result_t<decltype(Read), const T&>>;
    FInfo.PlainType = TypeOf<Plain>();
    FInfo.SetKindsLike(*FInfo.PlainType);
    FInfo.GetPlain = [](void* data) {
      const T& record = *static_cast<T*>(data);
      return record.IsNull() ? TValue() : TValue(std::invoke(Read, record));
    };
    FInfo.SetPlain = [](void* data, const TValueRef& value) {
      T& record = *static_cast<T*>(data);
      value.IsEmpty() ? void(record.Clear()) : void(std::invoke(Write, record, value.As<Plain>()));
    };
    return *this;
  }

  TTypeInfo& Info() { return FInfo; }

 private:
  template <auto Read, auto Write>
  static TRttiProperty MakeProperty() {
    using detail::Self;
    TRttiProperty property;
    property.IsReadable = !std::is_null_pointer_v<decltype(Read)>;
    property.IsWritable = !std::is_null_pointer_v<decltype(Write)>;
    if constexpr (!std::is_null_pointer_v<decltype(Read)>) {
      using Result = std::invoke_result_t<decltype(Read), T&>;
      using Value = std::remove_cvref_t<Result>;
      if constexpr (std::is_member_object_pointer_v<decltype(Read)> && std::is_null_pointer_v<decltype(Write)>) {
        property.Storage = &StorageOf<Value>;
        property.IsWritable = !std::is_const_v<std::remove_reference_t<Result>>;
        property.Address = [](void* instance) -> void* { return const_cast<Value*>(&(Self<T>(instance).*Read)); };
      } else {
        property.Storage = &StorageOf<detail::ArgumentType<Result>>;
        property.Getter = [](void* instance) { return detail::BoxResult(std::invoke(Read, Self<T>(instance))); };
      }
    }
    if constexpr (!std::is_null_pointer_v<decltype(Write)>) {
      // The setter's form says who owns an object, so it is the one a reader must make.
      using Parameter = decltype(detail::SetterParameter(Write));
      property.Storage = &StorageOf<detail::ArgumentType<Parameter>>;
      property.Setter = [](void* instance, const TValueRef& value) {
        detail::ArgumentType<Parameter> argument{};
        TValueRef::Of(argument).MoveFrom(value);
        (Self<T>(instance).*Write)(detail::PassArgument<Parameter>(&argument));
      };
    }
    return property;
  }

  template <class... Options>
  Type& Finish(TRttiMember& member, std::string_view name, Options... options) {
    member.Name = name;
    member.Parent = &FInfo;
    (detail::ApplyOption(member, std::move(options)), ...);
    return *this;
  }

  TTypeInfo& FInfo;
};

namespace detail {

template <class T>
concept Integer =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, char16_t>;

const TTypeInfo* IntegerType(size_t size, bool isSigned);

/// The types that Builtins.cpp describes.
template <class T>
const TTypeInfo* BuiltIn() = delete;
template <>
const TTypeInfo* BuiltIn<bool>();
template <>
const TTypeInfo* BuiltIn<char>();
template <>
const TTypeInfo* BuiltIn<char16_t>();
template <>
const TTypeInfo* BuiltIn<float>();
template <>
const TTypeInfo* BuiltIn<double>();
template <>
const TTypeInfo* BuiltIn<Extended>();
template <>
const TTypeInfo* BuiltIn<std::string>();
template <>
const TTypeInfo* BuiltIn<std::u16string>();
template <>
const TTypeInfo* BuiltIn<ByteString>();
template <>
const TTypeInfo* BuiltIn<TDate>();
template <>
const TTypeInfo* BuiltIn<TTime>();
template <>
const TTypeInfo* BuiltIn<TDateTime>();
template <>
const TTypeInfo* BuiltIn<Variant>();
template <>
const TTypeInfo* BuiltIn<TValue>();
template <>
const TTypeInfo* BuiltIn<TClass>();
template <>
const TTypeInfo* BuiltIn<void*>();
template <>
const TTypeInfo* BuiltIn<const Exception*>();

template <class T>
concept HasOwnDescription = std::is_same_v<typename T::DescribedClass, T>;

template <class T>
void DescribeObject(TTypeInfo& info) {
  constexpr bool isClass = std::is_base_of_v<TObject, T>;
  info.Kind = isClass ? tkClass : tkInterface;
  info.Storage = &StorageOf<std::conditional_t<isClass, T*, Ref<T>>>;
  info.Accepts = [](TObject* object) { return CastObject<T>(object) != nullptr; };
  if constexpr (isClass && !std::is_same_v<T, TObject>) {
    info.BaseType = TypeOf<
        std::remove_pointer_t<decltype(QzDescribedAncestor(static_cast<T*>(nullptr), static_cast<T*>(nullptr)))>>();
  }
  if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>) {
    info.Creator = [](TComponent* owner) -> TObject* { return new T(owner); };
  } else if constexpr (isClass && std::is_default_constructible_v<T>) {
    info.Creator = [](TComponent*) -> TObject* { return new T(); };
  } else if constexpr (isClass && requires {
                         { T::Create() } -> std::same_as<Ref<T>>;
                       }) {
    info.Creator = [](TComponent*) -> TObject* {
      const Ref<T> object = T::Create();
      object->SetAutoDestroy(false);
      return object.get();
    };
  }
}

template <class T>
void DescribeArray(TTypeInfo& info) {
  using Element = typename T::value_type;
  static_assert(std::is_same_v<decltype(std::declval<T&>()[0]), Element&>,
                "The elements of vector<bool> have no address: use deque<bool>");
  info.ArrayLength = [](void* array) { return static_cast<T*>(array)->size(); };
  info.ArrayElement = [](void* array, size_t index) -> void* { return &(*static_cast<T*>(array))[index]; };
  if constexpr (StaticArray<T>) {
    info.MakeArray(&StorageOf<Element>, std::tuple_size_v<T>);
  } else {
    info.ResizeArray = [](void* array, size_t length) { static_cast<T*>(array)->resize(length); };
    info.ResizeToElement = [](void* array, size_t index) -> void* {
      T& elements = *static_cast<T*>(array);
      if constexpr (requires { elements.emplace_back(); }) {
        if (elements.size() == index) return &elements.emplace_back();
      }
      elements.resize(index + 1);
      return &elements[index];
    };
    info.MakeArray(&StorageOf<Element>, std::nullopt);
  }
}

template <class T>
void DescribeAny(TTypeInfo& info) {
  Type<T> t(info);
  info.CppType = &typeid(T);
  if constexpr (Referable<T>) {
    DescribeObject<T>(info);
    if constexpr (HasOwnDescription<T>) {
      T::DescribeClass(t);
    } else if constexpr (requires { Describe(t); }) {
      Describe(t);
    }
  } else {
    info.Storage = &StorageOf<T>;
    if constexpr (requires {
                    typename T::value_type;
                    T::FromMask(0);
                  }) {
      info.MakeSet(&StorageOf<typename T::value_type>);
      if constexpr (requires { Describe(t); }) Describe(t);
    } else if constexpr (StaticArray<T> || DynamicArray<T>) {
      DescribeArray<T>(info);
      if constexpr (requires { Describe(t); }) Describe(t);
    } else if constexpr (requires(T event) { DeduceEvent(event); }) {
      using Signature = decltype(DeduceEvent(std::declval<T>()));
      info.MakeEvent("", Signature::Unnamed().Parameters, Signature::ResultStorage());
    } else {
      static_assert(
          requires { Describe(t); }, "This type needs a function `void Describe(Type<T>&)` beside it");
      info.Kind = std::is_enum_v<T> ? tkEnumeration : tkRecord;
      if constexpr (std::is_enum_v<T>) info.IsSigned = std::is_signed_v<std::underlying_type_t<T>>;
      Describe(t);
    }
  }
}

/// Runs a description. The result is never freed, so that it serves destructors of static objects too.
const TTypeInfo* Build(void (*describe)(TTypeInfo&));

template <class T>
const TTypeInfo* Described() {
  static const TTypeInfo* const info = Build(&DescribeAny<T>);
  return info;
}

}  // namespace detail

template <class T>
const TTypeInfo* TypeOf() {
  using Target = typename detail::Holder<std::remove_cv_t<T>>::Target;
  if constexpr (!std::is_same_v<T, Target>) {
    return TypeOf<Target>();
  } else if constexpr (detail::Integer<T>) {
    static const TTypeInfo* const info = detail::IntegerType(sizeof(T), std::is_signed_v<T>);
    return info;
  } else if constexpr (requires { detail::BuiltIn<T>(); }) {
    return detail::BuiltIn<T>();
  } else if constexpr (detail::HasOwnDescription<T>) {
    return T::StaticClassInfo();
  } else {
    return detail::Described<T>();
  }
}

void Describe(Type<TTypeKind>& t);
void Describe(Type<TQzTypeKind>& t);
void Describe(Type<TQzSchemaDataType>& t);
void Describe(Type<TMemberVisibility>& t);
void Describe(Type<TParamFlag>& t);

}  // namespace qz
