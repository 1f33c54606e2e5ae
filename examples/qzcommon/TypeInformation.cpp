/*
 * Describes an enum, a record and two classes to the runtime type information, then uses the
 * classes by member name. The enum and the record have a free Describe function, while the classes
 * carry QZ_CLASS. Through ClassInfo, main sets one property, lists them all and invokes a method.
 */
#include <iostream>

#include "common/uQzTypes.h"

using namespace qz;

enum class TColor { clRed, clGreen };
void Describe(Type<TColor>& t) { t.Name("Shop.TColor").Names({"clRed", "clGreen"}); }

struct TPoint {  // A record: any plain struct.
  int X = 0, Y = 0;
};
void Describe(Type<TPoint>& t) { t.Name("Shop.TPoint").Field<&TPoint::X>("X").Field<&TPoint::Y>("Y"); }

struct TBox : TObject {  // A class: descends from TObject.
  TColor Color{};
  std::vector<TPoint> Path;
  std::unique_ptr<TBox> Next;

  QZ_CLASS(TBox) {
    t.Name("Shop.TBox").Property<&TBox::Color>("Color").Property<&TBox::Path>("Path").Property<&TBox::Next>("Next");
  }
};

struct TShop : TComponent {
  int Add(int amount, int& total, std::string& note) {
    note = "added";
    return total += amount;
  }
  Event<std::string, int> OnSold;

  QZ_CLASS(TShop) {
    t.Name("Shop.TShop")
        .Method<&TShop::Add>("Add", {"A", "Total", Out("Note")})
        .Event<&TShop::OnSold>("OnSold", {"Name", "Count"});
  }
};

int main() {
  TBox box;
  box.ClassInfo()->GetProperty("Color")->SetValue(&box, TColor::clGreen);
  for (const TRttiProperty* property : box.ClassInfo()->Properties) {
    std::cout << property->Name << " = " << property->GetValue(&box).ToString() << '\n';
  }

  TShop shop;
  // One value per parameter of Add, in order. The reference parameters come back through this
  // array: 2 is added to the total of 40, so arguments[1] ends as 42 and arguments[2] as "added".
  TValue arguments[] = {2, 40, ""};
  shop.ClassInfo()->GetMethod("Add")->Invoke(&shop, arguments);
  std::cout << "Total = " << arguments[1].As<int>() << ", Note = " << arguments[2].AsString() << '\n';
}
