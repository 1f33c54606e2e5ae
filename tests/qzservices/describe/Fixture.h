/*
 * Declares sample types and three component modules for tests of generated descriptions.
 * Enumerations, records and the interface register through a free Describe function, classes
 * through QZ_CLASS; the registration holds the names, visibility and attributes that a generator
 * reads. The method bodies are small and predictable, so a test that really calls one can compare
 * the exact answer. Expected texts in the tests repeat the registered names, so renaming or
 * reordering a registration can break them.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Lists.h"
#include "Platform/rtl/Rtti.h"
#include "ipc/invoke/Attributes.h"
#include "ipc/server/Attributes.h"
#include "xml/serialization/Hints.h"

// A module that uses every kind of type the descriptions must handle.

namespace qz::test {

// The order gives the ordinals 0 to 3 that the JavaScript test expects, and the modulo of 4 in
// Darker relies on there being four values.
enum class TShade { shLight, shDark, shDeep, shPale };
// Names must follow the order of the enumerators. The prefix hint concerns sh: in the live round
// trip shDeep travels in JSON as Deep.
inline void Describe(Type<TShade>& t) {
  t.Name("Shop.TShade")
      .Names({"shLight", "shDark", "shDeep", "shPale"})
      .Attributes(SerializerHint(shoEnumPrefix, "sh"));
}
using TShades = Set<TShade>;

struct TSpot {
  int X = 0, Y = 0;
};
inline void Describe(Type<TSpot>& t) { t.Name("Shop.TSpot").Field<&TSpot::X>("X").Field<&TSpot::Y>("Y"); }

// Inner has the type of its own class, so code that walks the properties must stop at a type it
// has already seen. The unique_ptr owns the nested crate and makes TCrate impossible to copy, so
// Inspect takes it by reference.
class TCrate : public TObject {
 public:
  std::string Label;
  TShade Shade{};
  std::vector<TSpot> Spots;
  std::string Secret;
  std::unique_ptr<TCrate> Inner;
  Event<void(int)> OnOpened;

  QZ_CLASS(TCrate) {
    t.Name("Shop.TCrate")
        .Property<&TCrate::Label>("Label", SerializerHint(shoName, "Title"))
        .Property<&TCrate::Shade>("Shade")
        .Property<&TCrate::Spots>("Spots")
        .Property<&TCrate::Secret>("Secret", SerializerHint(shoDoNotSerialize))
        .Property<&TCrate::Inner>("Inner")
        .Event<&TCrate::OnOpened>("OnOpened", {"Count"});
  }
};

class TStockHeader : public TQzInvokableMethodHeader {
 public:
  std::string Ticket;
  QZ_CLASS(TStockHeader) {
    t.Name("Shop.TStockHeader").Attributes(QzInvokableMethodHeader(shdInOut)).Property<&TStockHeader::Ticket>("Ticket");
  }
};

class TShopModule : public TComponent {
 public:
  using TComponent::TComponent;

  int Add(int A, int B) { return A + B; }
  int AddTwice(int A) { return 2 * A; }
  std::string Echo(std::string_view Text) { return std::string(Text); }
  void Move(TSpot& Spot, int DX, int DY) {
    Spot.X += DX;
    Spot.Y += DY;
  }
  // The space stays at the front of Tail: "a b" gives "a" and " b". Without a space find returns
  // npos, Head becomes the whole text and Tail is empty.
  void Split(std::string_view Text, std::string& Head, std::string& Tail) {
    Head = Text.substr(0, Text.find(' '));
    Tail = Text.substr(Head.size());
  }
  // Steps to the next ordinal and wraps: shDark (1) gives shDeep (2), and shPale gives (3 + 1) % 4
  // = 0, which is shLight.
  TShade Darker(TShade Shade) { return static_cast<TShade>((static_cast<int>(Shade) + 1) % 4); }
  std::string Mix(TShades Shades) { return TypeOf<TShades>()->SetToString(Shades.Mask()); }
  int Sum(std::vector<int> Values) {
    int sum = 0;
    for (const int value : Values) sum += value;
    return sum;
  }
  TDateTime Later(TDateTime When, double Days) { return TDateTime(When.Days + Days); }
  std::string Inspect(const TCrate& Crate) { return Crate.Label; }
  std::string Stamp(TStockHeader& Header) { return Header.Ticket; }
  int Tally(TObjectList<TCrate>& Crates) { return static_cast<int>(Crates.GetCount()); }
  std::string Quote(std::string_view Class, int Default) { return std::string(Class) + std::to_string(Default); }
  // Two results from one call: the length is returned and Words gets the number of spaces plus
  // one, so "a b" gives 3 and 2. Words is registered by plain name, without the Out that marks
  // Head and Tail in Split.
  int Count(std::string_view Text, int& Words) {
    Words = static_cast<int>(std::count(Text.begin(), Text.end(), ' ')) + 1;
    return static_cast<int>(Text.size());
  }
  std::string Secret() { return "hidden"; }
  std::string Private() { return "hidden"; }
  std::string GetTitle() { return FTitle; }
  void SetTitle(std::string_view value) { FTitle = value; }
  std::string GetReadOnly() const { return "fixed"; }

  Event<void(int, std::string_view)> OnAdded;
  Event<void(int)> OnHidden;

  // The JavaScript test pins several cases set up here. Add and add differ only in case, so both
  // would become the same script function. Secret has an empty set of invocation types, and
  // Private and OnHidden are mvPublic, so the proxy omits them. GetTitle is mvPublic too but is
  // also the getter of Title, and the proxy does offer getTitle. The parameters of Quote are
  // registered as class and default, words that its C++ signature could not use.
  QZ_CLASS(TShopModule) {
    // CR LF here, and LF, U+2028 and CR LF in Quote, each end a line in JavaScript and could cut a
    // one-line comment short.
    t.Name("Shop.TShopModule")
        .Attributes(QzDocumentation("Summary", "A shop\r\nfor tests"))
        .Method<&TShopModule::Add>("Add", {"A", "B"}, QzDocumentation("Summary", "Adds two numbers"),
                                   QzDocumentation("Argument:A:1", "The first"),
                                   QzDocumentation("Exception:400", "Bad"))
        .Method<&TShopModule::AddTwice>("add", {"A"})
        .Method<&TShopModule::Echo>("Echo", {"Text"}, QzInvokableMethod({invSOAP, invJSON}, invAuthenticated, false))
        .Method<&TShopModule::Move>("Move", {"Spot", "DX", "DY"})
        .Method<&TShopModule::Split>("Split", {"Text", Out("Head"), Out("Tail")})
        .Method<&TShopModule::Darker>("Darker", {"Shade"})
        .Method<&TShopModule::Mix>("Mix", {"Shades"})
        .Method<&TShopModule::Sum>("Sum", {"Values"})
        .Method<&TShopModule::Later>("Later", {"When", "Days"})
        .Method<&TShopModule::Inspect>("Inspect", {"Crate"})
        .Method<&TShopModule::Stamp>("Stamp", {"Header"})
        .Method<&TShopModule::Tally>("Tally", {"Crates"})
        .Method<&TShopModule::Quote>("Quote", {"class", "default"},
                                     QzDocumentation("Summary", "Quotes\nthe\u2028text\r\nin full"),
                                     QzDocumentation("Argument:class", "A name\nof a class"))
        .Method<&TShopModule::Count>("Count", {"Text", "Words"})
        .Method<&TShopModule::Secret>("Secret", QzInvokableMethod(TQzInvokableMethodTypes{}, false))
        .Method<&TShopModule::Private>("Private", mvPublic)
        .Method<&TShopModule::GetTitle>("GetTitle", mvPublic)
        .Method<&TShopModule::SetTitle>("SetTitle", {"Value"}, mvPublic)
        .Property<&TShopModule::GetTitle, &TShopModule::SetTitle>("Title")
        .Event<&TShopModule::OnAdded>("OnAdded", {"Sum", "Note"}, QzDocumentation("Summary", "After an addition"),
                                      QzWebEvent())
        .Event<&TShopModule::OnHidden>("OnHidden", {"Count"}, mvPublic);
  }

 private:
  std::string FTitle;
};

/// A type in a namespace of its own.
class IGreeter : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{3F0C2A8E-5B1D-4C7E-9A60-2D8E4B1F7C35}";
  virtual std::string Greet() = 0;
};
inline void Describe(Type<IGreeter>& t) { t.Name("Ext.IGreeter").Attributes(QzNamespace("ext", "urn:ext")); }

// Defaults takes this type directly, while Tags reaches it only through a dictionary, a unique_ptr
// and a list.
struct TTag {
  std::string Text;
};
inline void Describe(Type<TTag>& t) { t.Name("Shop.TTag").Field<&TTag::Text>("Text"); }
using TTagLists = TObjectDictionary<std::string, std::unique_ptr<TList<TTag>>>;

/// Documented defaults of every kind, and types that only generic arguments reach.
class TDocModule : public TComponent {
 public:
  using TComponent::TComponent;

  // The body ignores its arguments. The signature is what counts, as it gives each documented
  // default a type to be read against.
  void Defaults(std::string_view Quoted, std::string_view Plain, int Count, int64_t Big, int Negative, bool Flag,
                int Empty, double Ratio, int Bare, TTag Tag, std::string_view Blank) {
    (void)Quoted, (void)Plain, (void)Count, (void)Big, (void)Negative, (void)Flag, (void)Empty, (void)Ratio, (void)Bare;
    (void)Tag, (void)Blank;
  }
  int Tags(TTagLists& Lists) { return static_cast<int>(Lists.Items.size()); }
  Ref<IGreeter> Greeter() { return nullptr; }

  // The third part of an argument's documentation name is the default, in varied forms: quoted,
  // unquoted, 5000000000 (beyond the 2147483647 of a 32-bit int), nothing after the colon for
  // Empty, no third part for Bare. Summary and Exception:404 each occur twice in different case,
  // so a lookup that ignores case meets two candidates.
  QZ_CLASS(TDocModule) {
    t.Name("Shop.TDocModule")
        .Attributes(QzDocumentation("Summary", "First"), QzDocumentation("summary", "Second"))
        .Method<&TDocModule::Defaults>(
            "Defaults",
            {"Quoted", "Plain", "Count", "Big", "Negative", "Flag", "Empty", "Ratio", "Bare", "Tag", "Blank"},
            QzDocumentation("Argument:Quoted:'abc'", "quoted"), QzDocumentation("Argument:Plain:abc", "plain"),
            QzDocumentation("Argument:Count:10", "count"), QzDocumentation("Argument:Big:5000000000", "big"),
            QzDocumentation("Argument:Negative:-5", "negative"), QzDocumentation("Argument:Flag:\"true\"", "flag"),
            QzDocumentation("Argument:Empty:", "empty"), QzDocumentation("Argument:Ratio:\"0.5\"", "ratio"),
            QzDocumentation("Argument:Bare", "bare"), QzDocumentation("Argument:Tag:none", "tag"),
            QzDocumentation("Argument:Blank:''", "blank"), QzDocumentation("EXCEPTION:404", "Not there"),
            QzDocumentation("Exception:404", "Gone"))
        .Method<&TDocModule::Tags>("Tags", {"Lists"})
        .Method<&TDocModule::Greeter>("Greeter");
  }
};

/// Names that REST maps to verbs.
class TStoreModule : public TComponent {
 public:
  using TComponent::TComponent;

  // The start of a method name selects the verb. On the path /Item the live test expects GET for
  // Get, PUT for Create, POST for Update, PROPPATCH for PartialUpdate and DELETE for Delete.
  std::string GetItem(int Id) { return std::to_string(Id); }
  int CreateItem(std::string_view Name) { return static_cast<int>(Name.size()); }
  void UpdateItem(int Id, std::string_view Name) { FLast = std::to_string(Id) + std::string(Name); }
  void PartialUpdateItem(int Id) { FLast = std::to_string(Id); }
  void DeleteItem(int Id) { FLast = std::to_string(Id); }
  // Get followed by a lower-case letter is not taken as a verb: this method answers POST on
  // /Getaway.
  void Getaway() {}
  // Nothing follows the verb, so the path is just / and the call a GET.
  int Get() { return 1; }

  QZ_CLASS(TStoreModule) {
    t.Name("Shop.TStoreModule")
        .Method<&TStoreModule::GetItem>("GetItem", {"Id"})
        .Method<&TStoreModule::CreateItem>("CreateItem", {"Name"})
        .Method<&TStoreModule::UpdateItem>("UpdateItem", {"Id", "Name"})
        .Method<&TStoreModule::PartialUpdateItem>("PartialUpdateItem", {"Id"})
        .Method<&TStoreModule::DeleteItem>("DeleteItem", {"Id"})
        .Method<&TStoreModule::Getaway>("Getaway")
        .Method<&TStoreModule::Get>("Get");
  }

 private:
  std::string FLast;
};

}  // namespace qz::test
