/*
 * Pairs each type with the description that the serializers work from: a free Describe for records
 * and enumerations, a QZ_CLASS block for classes. The strings in a description, not the C++
 * identifiers, are the names that data uses. RegisterModel then makes the classes known by name,
 * which input needs before it can choose one. A member without an entry in its description is
 * neither written nor read.
 */
#pragma once

// The types that the serialization tests and fuzz targets write and read.

#include <array>
#include <memory>
#include <vector>

#include "common/uQzXSTypes.h"
#include "xml/uQzSerializer.h"

namespace qz::model {

// The jump to 40 leaves a gap: 2 lies between the lowest and the highest ordinal but names no
// color, so reading it must raise and not pass a mere check of the bounds.
enum class TColor { clRed, clGreen, clBlue = 40 };
// The prefix hint drops "cl" from the written name, so clGreen travels as "Green". Reading takes
// the name with or without the prefix.
inline void Describe(Type<TColor>& t) {
  t.Name("Shop.TColor")
      .Values({{TColor::clRed, "clRed"}, {TColor::clGreen, "clGreen"}, {TColor::clBlue, "clBlue"}})
      .Attributes(SerializerHint(shoEnumPrefix, "cl"));
}

struct TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};
inline void Describe(Type<TPoint>& t) { t.Name("Shop.TPoint").Field<&TPoint::X>("X").Field<&TPoint::Y>("Y"); }

// The generator fills this with braces in the order of declaration. Swapping two fields stops that
// from compiling, as braces refuse to narrow.
struct TIntegers {
  int8_t I8 = 0;
  int16_t I16 = 0;
  int32_t I32 = 0;
  int64_t I64 = 0;
  uint8_t U8 = 0;
  uint16_t U16 = 0;
  uint32_t U32 = 0;
  uint64_t U64 = 0;
  bool operator==(const TIntegers&) const = default;
};
inline void Describe(Type<TIntegers>& t) {
  using T = TIntegers;
  t.Name("Shop.TIntegers").Field<&T::I8>("I8").Field<&T::I16>("I16").Field<&T::I32>("I32").Field<&T::I64>("I64");
  t.Field<&T::U8>("U8").Field<&T::U16>("U16").Field<&T::U32>("U32").Field<&T::U64>("U64");
}

struct TItem : TObject {
  explicit TItem(std::string name = {}) : Name(std::move(name)) {}

  std::string Name;
  QZ_CLASS(TItem) { t.Name("Shop.TItem").Property<&TItem::Name>("Name"); }
};

// Describes Size alone; Name comes from the description of TItem. In JSON the own member stands
// before the inherited one: size, then name.
struct TBox : TItem {
  using TItem::TItem;

  int Size = 1;
  QZ_CLASS(TBox) { t.Name("Shop.TBox").Property<&TBox::Size>("Size"); }
};

// Next owns the node after it, while Back merely points and may lead up to an owner, which closes
// a loop. Destroying a node destroys the rest of its chain recursively, so a very long chain has
// to be freed link by link.
struct TNode : TObject {
  TObject* Back = nullptr;
  std::unique_ptr<TNode> Next;
  QZ_CLASS(TNode) { t.Name("Shop.TNode").Property<&TNode::Back>("Back").Property<&TNode::Next>("Next"); }
};

/// One member of every kind.
struct TOrder : TObject {
  TIntegers Limits;
  float Weight = 0;
  double Price = 0;
  bool Paid = false;
  std::string Note;
  std::u16string Wide;
  TColor Color{};
  Set<TColor> Colors;
  TDate Day;
  TTime Hour;
  TDateTime Placed;
  TQzUTCDateTime Stamp;
  Variant Extra;
  std::array<int, 2> Pair{};
  std::vector<TPoint> Path;
  std::vector<std::string> Tags;
  TObjectList<TItem> Items;
  TStringList Lines;
  TMemoryStream Scan;
  TXsInt Count, Missing;
  TXsDuration Wait;
  TXsBase64Binary Key;
  std::unique_ptr<TItem> Gift, Nothing;
  std::unique_ptr<TNode> Link;

  QZ_CLASS(TOrder) {
    using T = TOrder;
    t.Name("Shop.TOrder").Property<&T::Limits>("Limits").Property<&T::Weight>("Weight").Property<&T::Price>("Price");
    t.Property<&T::Paid>("Paid").Property<&T::Note>("Note").Property<&T::Wide>("Wide");
    t.Property<&T::Color>("Color").Property<&T::Colors>("Colors").Property<&T::Day>("Day").Property<&T::Hour>("Hour");
    t.Property<&T::Placed>("Placed").Property<&T::Stamp>("Stamp").Property<&T::Extra>("Extra");
    t.Property<&T::Pair>("Pair").Property<&T::Path>("Path").Property<&T::Tags>("Tags").Property<&T::Items>("Items");
    t.Property<&T::Lines>("Lines").Property<&T::Scan>("Scan").Property<&T::Count>("Count");
    t.Property<&T::Missing>("Missing").Property<&T::Wait>("Wait").Property<&T::Key>("Key");
    t.Property<&T::Gift>("Gift").Property<&T::Nothing>("Nothing").Property<&T::Link>("Link");
  }
};

// A simple type whose value passes through GetValue and SetValue. ValueTypeInfo reports a string,
// and SetValue takes its text with AsString to match.
struct TPercent : TQzCustomSimpleType {
  Variant GetValue() const override { return Text; }
  const TTypeInfo* ValueTypeInfo() const override { return TypeOf<std::string>(); }
  void SetValue(const TValue& value) override { Text = value.AsString(); }

  Variant Text;
  QZ_CLASS(TPercent) { t.Name("Shop.TPercent"); }
};

/// The members that take the less travelled roads.
struct TOddities : TQzSerializableObject {
  const std::vector<int>& GetScores() const { return FScores; }
  void SetScores(std::vector<int> scores) { FScores = std::move(scores); }
  // The object stays owned by FBest. The pointer is good until SetBest replaces the item, which
  // destroys the old one.
  TItem* GetBest() const { return FBest.get(); }
  void SetBest(std::unique_ptr<TItem> item) { FBest = std::move(item); }
  TColor GetTint() const { return FTint; }
  void SetTint(TColor tint) { FTint = tint; }
  TValue GetAny() const { return FAny; }
  void SetAny(const TValue& any) { FAny = any; }

  TList<TColor> Palette;
  std::unique_ptr<TObjectList<TItem>> Spare;
  std::vector<std::unique_ptr<TItem>> Shelf;
  std::vector<TXsInt> Readings;
  std::vector<Variant> Mixed;
  Ref<TPercent> Discount;
  QzXMLString Markup;
  std::unique_ptr<TOddities> Inner;

  QZ_CLASS(TOddities) {
    using T = TOddities;
    // The hint renames the member in the data: Scores is written and read as Marks.
    t.Name("Shop.TOddities").Property<&T::GetScores, &T::SetScores>("Scores", SerializerHint(shoName, "Marks"));
    t.Property<&T::GetBest, &T::SetBest>("Best").Property<&T::GetTint, &T::SetTint>("Tint");
    t.Property<&T::GetAny, &T::SetAny>("Any").Field<&T::Palette>("Palette").Field<&T::Spare>("Spare");
    t.Field<&T::Shelf>("Shelf").Field<&T::Readings>("Readings").Field<&T::Mixed>("Mixed");
    t.Field<&T::Discount>("Discount").Field<&T::Markup>("Markup").Field<&T::Inner>("Inner");
  }

 private:
  std::vector<int> FScores;
  std::unique_ptr<TItem> FBest;
  TColor FTint{};
  TValue FAny;
};

/// A member of every kind that travels both ways, for generated round trips.
struct TStock : TObject {
  TIntegers Limits;
  TPoint Spot;
  double Price = 0;
  bool Open = false;
  std::string Label;
  TColor Color{};
  Set<TColor> Colors;
  TDateTime Checked;
  std::vector<TPoint> Path;
  std::vector<std::string> Tags;
  TList<int> Counts;
  TObjectList<TItem> Items;
  TObjectDictionary<std::string, std::unique_ptr<TItem>> Shelves;
  TObjectDictionary<int, std::string> Codes;
  TXsInt Count;
  TXsDouble Ratio;
  TXsString Remark;
  TXsBoolean Flag;
  TXsDateTime When;
  TXsDuration Wait;
  TXsBase64Binary Key;
  TValue Any;
  std::unique_ptr<TItem> Gift;
  std::unique_ptr<TStock> Inner;

  QZ_CLASS(TStock) {
    using T = TStock;
    // A member added to TStock needs an entry here and a draw in TStockMaker::Make. Without the
    // entry the round trip never compares it; without the draw it is tested with its default
    // alone.
    t.Name("Shop.TStock").Property<&T::Limits>("Limits").Property<&T::Spot>("Spot").Property<&T::Price>("Price");
    t.Property<&T::Open>("Open").Property<&T::Label>("Label").Property<&T::Color>("Color");
    t.Property<&T::Colors>("Colors").Property<&T::Checked>("Checked").Property<&T::Path>("Path");
    t.Property<&T::Tags>("Tags").Property<&T::Counts>("Counts").Property<&T::Items>("Items");
    t.Property<&T::Shelves>("Shelves").Property<&T::Codes>("Codes").Property<&T::Count>("Count");
    t.Property<&T::Ratio>("Ratio").Property<&T::Remark>("Remark").Property<&T::Flag>("Flag");
    t.Property<&T::When>("When").Property<&T::Wait>("Wait").Property<&T::Key>("Key").Property<&T::Any>("Any");
    t.Property<&T::Gift>("Gift").Property<&T::Inner>("Inner");
  }
};

/// A record around one member, called V.
template <class T>
struct TOne {
  T V{};
};
template <class T>
void Describe(Type<TOne<T>>& t) {
  // The type of t depends on T, so the word template is needed for the compiler to take what
  // follows Field as template arguments. Every instantiation bears the same name, so data that
  // says TOne cannot tell them apart.
  t.Name("Shop.TOne").template Field<&TOne<T>::V>("V");
}

// Fixture.h calls this from the initializer of an inline variable, so it runs once in a program
// however many tests include it. TBox is listed because no member above declares it: it is met
// only as a descendant of TItem, and input may name only registered ones.
inline void RegisterModel() {
  QzRegisterType<TOrder>();
  QzRegisterType<TOddities>();
  QzRegisterType<TStock>();
  QzRegisterType<TBox>();
}

}  // namespace qz::model
