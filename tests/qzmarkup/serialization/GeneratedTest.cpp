/*
 * Builds random TStock objects from a seed, writes each one as JSON and as XML, reads the text
 * into a fresh TStock and compares the two by their JSON. Each random choice comes from one
 * engine, so a seed stands for a whole sequence of draws: adding, removing or moving a draw
 * changes what later draws give. ForXML must be set before Make, because it changes which values
 * Any may pick.
 */
#include <random>

#include "Fixture.h"
#include "Platform/rtl/Text.h"

namespace qz::model {
namespace {

// Makes stock of every shape from a seed, so that a failure can be repeated.
class TStockMaker {
 public:
  explicit TStockMaker(uint32_t seed) : FRandom(seed) {}

  // Inner is drawn only below depth 2, so at most three stocks nest (depths 0, 1 and 2) and the
  // recursion ends whatever the seed.
  std::unique_ptr<TStock> Make(int depth = 0) {
    auto stock = std::make_unique<TStock>();
    TStock& s = *stock;
    // Braces evaluate their elements from left to right, so these eight draws keep one order.
    s.Limits = {Int<int8_t>(),  Int<int16_t>(),  Int<int32_t>(),  Int<int64_t>(),
                Int<uint8_t>(), Int<uint16_t>(), Int<uint32_t>(), Int<uint64_t>()};
    s.Spot = Point();
    s.Price = Number();
    s.Open = Chance(2);
    s.Label = Text();
    s.Color = Color();
    for (const TColor color : {TColor::clRed, TColor::clGreen, TColor::clBlue}) {
      if (Chance(2)) s.Colors.Include(color);
    }
    s.Checked = Moment();
    // Count is drawn once, when the loop starts, so each list gets 0 to 3 elements.
    for (int i = Count(); i > 0; --i) s.Path.push_back(Point());
    for (int i = Count(); i > 0; --i) s.Tags.push_back(Text());
    for (int i = Count(); i > 0; --i) s.Counts.Add(Int<int32_t>());
    for (int i = Count(); i > 0; --i) s.Items.Add(Item());
    // A key drawn twice shares one entry, so the dictionary may end up smaller than the count
    // drawn. One value in four is null.
    for (int i = Count(); i > 0; --i) s.Shelves.Items[Text()] = Chance(4) ? nullptr : Item();
    for (int i = Count(); i > 0; --i) s.Codes.Items[Int<int32_t>()] = Text();
    if (Chance(2)) s.Count = Int<int32_t>();
    if (Chance(2)) s.Ratio = Number();
    if (Chance(2)) s.Remark = Text(1);
    if (Chance(2)) s.Flag = Chance(2);
    if (Chance(2)) s.When = Moment();
    if (Chance(2)) s.Wait = Format("P%dMT%dS", Below(30), Below(100000));
    if (Chance(2)) s.Key = ByteString(Chance(2) ? "aGk=" : "AAEC");
    s.Any = Any();
    if (!Chance(3)) s.Gift = Item();
    if (depth < 2 && Chance(3)) s.Inner = Make(depth + 1);
    return stock;
  }

  /// What an XML TValue can hold: its text.
  bool ForXML = false;

 private:
  int Below(int limit) { return std::uniform_int_distribution(0, limit - 1)(FRandom); }
  bool Chance(int oneIn) { return Below(oneIn) == 0; }
  int Count() { return Below(4); }
  template <class T>
  T Int() {
    static constexpr T edges[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), 0};
    if (Chance(4)) return edges[Below(3)];
    // Halving the bounds keeps them inside int64_t even for uint64_t, whose maximum halves to
    // 9223372036854775807. For int8_t the range is -64 to 63; the extremes come from the edges
    // above.
    return std::uniform_int_distribution<int64_t>(std::numeric_limits<T>::min() / 2,
                                                  std::numeric_limits<T>::max() / 2)(FRandom);
  }
  // With no more digits than are written.
  double Number() { return std::uniform_int_distribution<int64_t>(-99999999, 99999999)(FRandom) / 1000.0; }
  TPoint Point() { return {Int<int32_t>(), Int<int32_t>()}; }
  TColor Color() { return std::array{TColor::clRed, TColor::clGreen, TColor::clBlue}[Below(3)]; }
  TDateTime Moment() {
    // Days stop at 28, so every month has the day drawn.
    return EncodeDateTime(1900 + Below(300), 1 + Below(12), 1 + Below(28), Below(24), Below(60), Below(60),
                          Below(1000));
  }
  // Any character that needs care, and now and then white space alone, which a reader takes for layout.
  std::string Text(int least = 0) {
    static const std::vector<std::string> pieces = {
        "a", "Z", "0", " ", "<", ">", "&", "\"", "'", "\\", "/", "\t", "\n", "\r", "é", "€", "\xF0\x9F\x98\x80",
        "{", "]", ",", ":"};
    std::string text;
    for (int i = least + Below(6); i > 0; --i) text += pieces[Below(std::ssize(pieces))];
    return text;
  }
  std::unique_ptr<TItem> Item() {
    auto item = Chance(2) ? std::make_unique<TItem>(Text()) : std::make_unique<TBox>(Text());
    if (auto* box = dynamic_cast<TBox*>(item.get())) box->Size = Int<int32_t>();
    return item;
  }
  TValue Any() {
    if (ForXML) return Chance(2) ? TValue(Text(1)) : TValue();
    switch (Below(5)) {
      case 0: return Int<int64_t>();
      case 1: return Number() + 0.5;
      case 2: return Chance(2);
      case 3: return Text();
      default: return TValue();
    }
  }

  std::mt19937 FRandom;
};

TEST(Generated, StockOfEveryShapeTravelsBothWaysUnchanged) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    for (const auto format : {sfJSON, sfXML}) {
      TStockMaker maker(seed);
      maker.ForXML = format == sfXML;
      const auto stock = maker.Make();
      // Both formats are judged by JSON, since TStock has no comparison of its own; a member
      // missing from its description would go unnoticed.
      const std::string expected = QzSerialize(sfJSON, stock);
      const std::string text = QzSerialize(format, stock);
      TStock copy;
      QzDeserialize(format, copy, text);
      ASSERT_EQ(QzSerialize(sfJSON, copy), expected) << "seed " << seed << " from " << text;
    }
  }
}

}  // namespace
}  // namespace qz::model
