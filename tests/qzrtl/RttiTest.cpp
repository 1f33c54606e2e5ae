/*
 * Describes a few small types to the run-time type information and then uses them by name alone.
 * Each Describe function or QZ_CLASS block records names, members and attributes; TypeOf and
 * ClassInfo return that record, and the tests read, write, resize and invoke through it with
 * TValue, which carries a value, or TValueRef, which points at one in place. The later tests cover
 * looking types up by name and converting values between types. The type registry outlives a
 * single test, so the order of lookup and registration matters.
 */
#include "Platform/rtl/Rtti.h"

#include <array>
#include <deque>

#include "Platform/rtl/Lists.h"
#include "Platform/rtl/StringList.h"
#include "Platform/rtl/Variant.h"
#include "support/Testing.h"

namespace qz {
namespace {

struct Note : TCustomAttribute {
  explicit Note(std::string text) : Text(std::move(text)) {}
  std::string Text;
};

// The gap between clGreen (1) and clBlue (5) is deliberate test data: ordinal 5 can be assigned,
// while 3 lies between the named values and must be refused.
enum class TColor { clRed, clGreen, clBlue = 5 };
void Describe(Type<TColor>& t) {
  t.Name("Shop.TColor").Values({{TColor::clRed, "clRed"}, {TColor::clGreen, "clGreen"}, {TColor::clBlue, "clBlue"}});
}

struct TPoint {
  int X = 0, Y = 0;
};
void Describe(Type<TPoint>& t) { t.Name("Shop.TPoint").Field<&TPoint::X>("X").Field<&TPoint::Y>("Y"); }

struct TItem : TObject {
  std::string GetTitle() const { return FTitle; }
  void SetTitle(std::string_view title) { FTitle = title; }
  QZ_CLASS(TItem) { t.Name("Shop.TItem").Property<&TItem::GetTitle, &TItem::SetTitle>("Title"); }

 private:
  std::string FTitle;
};

// Mixes the kinds of member the tests need: a plain value, an array, an owned object behind a
// unique pointer and two objects held in place. Lines and Items are described as fields, so they
// do not appear among the properties.
struct TBox : TItem {
  TColor Color{};
  std::vector<TPoint> Path;
  std::unique_ptr<TBox> Next;
  TStringList Lines;
  TObjectList<TItem> Items;
  QZ_CLASS(TBox) {
    t.Name("Shop.TBox")
        .Base<TItem>()
        .Property<&TBox::Color>("Color", Note("one"), Note("two"))
        .Property<&TBox::Path>("Path")
        .Property<&TBox::Next>("Next", mvPublic)
        .Field<&TBox::Lines>("Lines")
        .Field<&TBox::Items>("Items");
  }
};

struct TShop : TComponent {
  // Has one parameter passed by value, one read and written, and one only written, so a call by
  // name shows all three directions. Inside the body, Note is the string parameter and hides the
  // attribute type.
  int Add(int A, int& Total, std::string& Note) {
    Note = "added";
    return Total += A;
  }
  // Borrows item and copies its title, but takes over next and hands it to the new box, whose
  // ownership goes to the caller.
  std::unique_ptr<TBox> Wrap(const TItem& item, std::unique_ptr<TBox> next) {
    auto box = std::make_unique<TBox>();
    box->SetTitle(item.GetTitle());
    box->Next = std::move(next);
    return box;
  }
  void Close() {}
  Event<std::string, int> OnSold;
  QZ_CLASS(TShop) {
    t.Name("Shop.TShop")
        .Method<&TShop::Add>("Add", {"A", "Total", Out("Note")})
        .Method<&TShop::Wrap>("Wrap", {"Item", "Next"})
        .Method<&TShop::Close>("Close", Note("last"))
        .Event<&TShop::OnSold>("OnSold", {"Name", "Count"});
  }
};

// The casts below choose between the two overloads of Step, since the bare member name would be
// ambiguous. The string overload adds the length of its text, which tells a caller which of the
// two ran.
struct TCounter : TObject {
  int Step(int by) { return Count += by; }
  int Step(const std::string& by) { return Count += int(by.size()); }
  int Count = 0;
  QZ_CLASS(TCounter) {
    t.Method<static_cast<int (TCounter::*)(int)>(&TCounter::Step)>("Step", {"By"})
        .Method<static_cast<int (TCounter::*)(const std::string&)>(&TCounter::Step)>("Step", {"By"});
  }
};

// Turns "this description compiles" into a value the assertions can test. Add takes three
// parameters, so zero, two or four names must be rejected at compile time, as must Out on the
// first one, which is passed by value.
template <class... Names>
concept DescribesAdd = requires(Type<TShop> t, Names... names) {
  t.Method<&TShop::Add>("Add", {names...});
};
using Name = const char*;
static_assert(DescribesAdd<Name, Name, Out>);
static_assert(!DescribesAdd<> && !DescribesAdd<Name, Name> && !DescribesAdd<Name, Name, Name, Name>);
static_assert(!DescribesAdd<Out, Name, Name>, "only a reference can be an out parameter");

TEST(Rtti, ListsOwnMembersBeforeInheritedOnes) {
  std::vector<std::string> declarations;
  // The expected order is the order of description within TBox, followed by Title from its base
  // TItem. A property whose type is a unique pointer prints as the class it points to.
  for (const TRttiProperty* property : TBox().ClassInfo()->Properties) declarations.push_back(property->ToString());
  EXPECT_EQ(declarations, (std::vector<std::string>{"property Color: TColor", "property Path: TArray<Shop.TPoint>",
                                                    "property Next: TBox", "property Title: string"}));
  // Lookup ignores case, and attributes of one type keep the order in which they were given, so
  // index 1 is the second Note.
  EXPECT_EQ(TypeOf<TBox>()->GetProperty("color")->GetAttributes<Note>().at(1)->Text, "two");
  EXPECT_EQ(TypeOf<TBox>()->GetProperty("Next")->Visibility, mvPublic);
  EXPECT_EQ(TypeOf<TPoint>()->GetField("Y")->Offset(), sizeof(int));
  // The description of TShop names no base, yet its record still leads to TComponent.
  EXPECT_EQ(TypeOf<TShop>()->BaseType, TypeOf<TComponent>());

  const TRttiProperty* event = TypeOf<TShop>()->GetProperty("OnSold");
  // An event is listed as a property that cannot be read; its parameter names and types are
  // reached through the property's type.
  EXPECT_FALSE(event->IsReadable);
  EXPECT_EQ(event->Type()->Parameters.at(1).ToString(), "Count: Integer");
}

TEST(Rtti, ReadsAndWritesMembersByName) {
  TBox box;
  const TTypeInfo& type = *box.ClassInfo();
  type.GetProperty("TITLE")->SetValue(&box, "gift");
  type.GetProperty("Color")->SetValue(&box, 5);
  // The value carries a unique pointer, so the setter can move ownership into box.Next.
  type.GetProperty("Next")->SetValue(&box, std::make_unique<TBox>());
  EXPECT_EQ(box.GetTitle(), "gift");
  EXPECT_EQ(type.GetProperty("Color")->GetValue(&box).ToString(), "clBlue");
  EXPECT_EQ(type.GetProperty("Next")->GetValue(&box).AsObject(), box.Next.get());
  EXPECT_EQ(type.GetField("Lines")->GetValue(&box).AsObject(), &box.Lines);
  // 3 is inside the range 0 to 5 but names no colour, so a check of the bounds alone would let it
  // through.
  EXPECT_THROW(type.GetProperty("Color")->SetValue(&box, 3), ERangeError);
  // A raw pointer brings no ownership, so it cannot fill a member that would later delete the
  // object.
  EXPECT_THROW(type.GetProperty("Next")->SetValue(&box, &box), EInvalidCast);

  // Place refers to the vector inside box itself, so the new length and the element written below
  // land in box.Path without being assigned back.
  const TValueRef path = type.GetProperty("Path")->Place(&box);
  path.SetArrayLength(2);
  TypeOf<TPoint>()->GetField("Y")->SetValue(path.GetArrayElement(1), 7);
  EXPECT_EQ(box.Path.at(1).Y, 7);
}

// As arrays are read, element by element: one that grows appends, one that was longer is cut.
TEST(Rtti, ResizesAnArrayToTheElementFilled) {
  std::vector<TPoint> path{{1, 2}, {3, 4}, {5, 6}};
  const TValueRef points = TValueRef::Of(path);
  // Asking for element 0 cuts three points to one but keeps what that point held: X becomes 9
  // while Y stays 2.
  TypeOf<TPoint>()->GetField("X")->SetValue(points.ResizeToElement(0), 9);
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(path[0].X, 9);
  EXPECT_EQ(path[0].Y, 2);
  TypeOf<TPoint>()->GetField("Y")->SetValue(points.ResizeToElement(1), 7);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[1].X, 0);
  EXPECT_EQ(path[1].Y, 7);

  std::deque<int> counts;
  // Reaching element 2 of an empty container creates three elements, and the two that were skipped
  // are zero.
  TValueRef::Of(counts).ResizeToElement(2).SetOrdinal(4);
  EXPECT_EQ(counts, (std::deque<int>{0, 0, 4}));

  std::array<int, 2> pair{};
  TValueRef::Of(pair).ResizeToElement(1).SetOrdinal(8);
  EXPECT_EQ(pair[1], 8);
  // A fixed array cannot change its length, so only its last index is accepted: 1 fits a length of
  // two, whereas 0 would mean cutting it to one.
  EXPECT_THROW(TValueRef::Of(pair).ResizeToElement(0), ERangeError);
  int single = 0;
  EXPECT_THROW(TValueRef::Of(single).ResizeToElement(0), EInvalidCast);
}

TEST(Rtti, CallsAMethodAndWritesBack) {
  TShop shop;
  const TRttiMethod& add = *shop.ClassInfo()->GetMethod("add");
  EXPECT_EQ(add.ToString(), "function Add(A: Integer; var Total: Integer; out Note: string): Integer");
  // The 64-bit 40 is converted to the int that Total refers to, and the empty third value is
  // enough for an out parameter. Add computes 40 + 2, so 42 comes back both as the result and in
  // the second argument.
  TValue arguments[] = {2, int64_t{40}, {}};
  EXPECT_EQ(add.Invoke(&shop, arguments).Get<int>(), 42);
  EXPECT_EQ(arguments[1].As<int>(), 42);
  EXPECT_EQ(arguments[2].AsString(), "added");
  EXPECT_THROW(add.Invoke(&shop), EInvocationError);
}

TEST(Rtti, KeepsOverloadsInTheirOrder) {
  TCounter counter;
  std::vector<std::string> declarations;
  for (const TRttiMethod* method : counter.ClassInfo()->Methods) {
    if (method->Name == "Step") declarations.push_back(method->ToString());
  }
  EXPECT_EQ(declarations, (std::vector<std::string>{"function Step(By: Integer): Integer",
                                                    "function Step(const By: string): Integer"}));
  // A lookup by name returns the first overload described; the second has to be taken from the
  // Methods list.
  EXPECT_EQ(counter.ClassInfo()->GetMethod("step"), counter.ClassInfo()->Methods.at(0));
  TValue text[] = {"abc"};
  EXPECT_EQ(counter.ClassInfo()->Methods.at(1)->Invoke(&counter, text).Get<int>(), 3);
}

TEST(Rtti, ObjectsKeepTheirOwnerThroughACall) {
  TShop shop;
  const TRttiMethod& wrap = *shop.ClassInfo()->GetMethod("Wrap");
  // The second argument is created with the parameter's own storage type, so that it can hold an
  // owning pointer before an object is put into it.
  TValue arguments[] = {std::make_unique<TBox>(), TValue::Make(wrap.Parameters[1].Storage)};
  EXPECT_EQ(arguments[1].AdoptObject(TypeOf<TBox>()->CreateInstance()), nullptr);
  const TValue result = wrap.Invoke(&shop, arguments);
  EXPECT_TRUE(result.As<TBox*>()->Next);
  // Item was only borrowed, so its argument still owns the box. Next was passed by value, so the
  // call moved the object out and left that argument null.
  EXPECT_FALSE(arguments[0].IsNull());
  EXPECT_TRUE(arguments[1].IsNull());

  arguments[0] = {};
  EXPECT_THROW(wrap.Invoke(&shop, arguments), EInvocationError);
  // TItem is the base of TBox, not a TBox, so storage for a box refuses it.
  EXPECT_THROW((void)arguments[1].AdoptObject(std::make_unique<TItem>()), EInvalidCast);
}

TEST(Rtti, FindsOnlyRegisteredTypesAndAllTheyReach) {
  // This must come before RegisterType, and no earlier test in the same process may register a
  // type that leads to TPoint.
  EXPECT_EQ(FindType("Shop.TPoint"), nullptr);
  RegisterType(TypeOf<TShop>());
  // Only TShop was registered. TPoint is reached from it through the method Wrap, the class TBox
  // and the element type of Path.
  EXPECT_EQ(FindType("shop.tpoint"), TypeOf<TPoint>());
  EXPECT_EQ(FindType("ArrayOfTPoint", tnkSchema), TypeOf<std::vector<TPoint>>());
  EXPECT_EQ(FindType("TObjectListOfTItem", tnkSchema)->GenericArguments, std::vector{TypeOf<TItem>()});
  EXPECT_EQ(FindType("xsd:string", tnkSchema), TypeOf<std::string>());
  // The name exists, but the last argument narrows the search to arrays, and TBox is a class.
  EXPECT_EQ(FindType("TBox", tnkSchema, mtkArray), nullptr);
  EXPECT_EQ(TypeOf<long long>()->SchemaName("s"), "s:long");
  EXPECT_EQ(TypeOf<TBox>()->SchemaName("s"), "TBox");

  TComponent owner;
  // The new component is already listed in owner, so release gives up the unique pointer, which
  // would otherwise destroy it at the end of this statement.
  GetClass("TShop")->CreateInstance(&owner).release();
  EXPECT_EQ(owner.GetComponents().at(0)->ClassName(), "TShop");
}

TEST(Value, ConvertsOnlyWhatFits) {
  // Each row gives a value, the target type and the text of the result, or "fails" where ToType
  // must return false. Numbers fail rather than wrap or lose a fraction, as with 256 to a byte or
  // 2.5 to an int. Set members come out in the order of their ordinals, and the .5 in 45421.5 is
  // half a day, hence noon.
  const std::tuple<TValue, const TTypeInfo*, const char*> cases[] = {
      {255, TypeOf<uint8_t>(), "255"},
      {256, TypeOf<uint8_t>(), "fails"},
      {-1, TypeOf<uint64_t>(), "fails"},
      {UINT64_MAX, TypeOf<int64_t>(), "fails"},
      {"18446744073709551615", TypeOf<uint64_t>(), "18446744073709551615"},
      {2.5, TypeOf<int>(), "fails"},
      {"2.5", TypeOf<double>(), "2.5"},
      {"CLGREEN", TypeOf<TColor>(), "clGreen"},
      {-1, TypeOf<TColor>(), "fails"},
      {"clBlue, clRed", TypeOf<Set<TColor>>(), "[clRed,clBlue]"},
      {4, TypeOf<Set<TColor>>(), "fails"},
      {true, TypeOf<std::u16string>(), "true"},
      {Variant(7), TypeOf<double>(), "7"},
      {45421.5, TypeOf<TDateTime>(), "2024-05-09T12:00:00.000"},
      {TPoint{}, TypeOf<std::string>(), "fails"},
  };
  for (const auto& [value, type, expected] : cases) {
    TValue result;
    EXPECT_EQ(value.ToType(type, result) ? result.ToString() : "fails", expected) << value.ToString();
  }
  // An array survives the way through a Variant, and its items are then converted one by one from
  // int to double.
  EXPECT_EQ(TValue(TValue(std::vector{1, 2}).AsVariant()).As<std::vector<double>>(), (std::vector{1.0, 2.0}));
}

TEST(Value, CopiesAreIndependent) {
  // One value holds text and the other a number, and changing either must leave its earlier copy
  // alone.
  TValue text = "one", number = 1;
  const TValue textCopy = text, numberCopy = number;
  text.SetString("two");
  number.SetOrdinal(2);
  EXPECT_EQ(textCopy.AsString(), "one");
  EXPECT_EQ(numberCopy.AsOrdinal(), 1);
}

}  // namespace
}  // namespace qz
