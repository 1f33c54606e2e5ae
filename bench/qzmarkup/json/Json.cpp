// bench-json [file...]: reads, loads and writes the files, or else the texts it makes and ships.
//
// Events are measured against RapidJSON's reader, trees against Boost.JSON, RapidJSON's document and simdjson's (all
// checking UTF-8, RapidJSON with all the digits of a number, as we read them) and nlohmann::json, memory against the
// same and Poco::JSON. A tree is measured as it is loaded, and as it is loaded and then read: every name, string and
// number, each through the tree's own calls. Each simdjson document has a parser of its own, as a tree would.

#include <Poco/JSON/Parser.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <simdjson.h>

#include <boost/json.hpp>
#include <nlohmann/json.hpp>
#include <random>

#include "Compare.h"
#include "xml/uQzJSON.h"

using namespace qz;

namespace {

// The full precision is what lets Measure compare the sum of RapidJSON's numbers with ours bit for
// bit.
constexpr unsigned RapidFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag;

// Counts the values, as the peer's handler does.
struct Counter : IQzJSONContentHandler, IQzJSONErrorHandler {
  void Value(TQzJSONDataType, std::string_view) override { ++Values; }

  void SetDocumentLocator(IQzJSONLocator*) override {}
  void StartDocument() override {}
  void StartObject() override {}
  void StartMember(std::string_view) override {}
  void StartArray() override {}
  void EndArray() override {}
  void EndMember() override {}
  void EndObject() override {}
  void EndDocument() override {}
  void Warning(IQzJSONLocator*, std::string_view) override {}
  void Error(IQzJSONLocator*, std::string_view) override {}
  void FatalError(IQzJSONLocator*, std::string_view) override {}

  size_t Values = 0;
};

// BaseReaderHandler passes the events that are not overridden to Default, so null, booleans,
// numbers and strings are counted there. Keys and brackets would land there too, which is why they
// have handlers of their own. {"a": [1, null]} counts as 2.
struct RapidCounter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidCounter> {
  // RapidJSON stops parsing when a handler returns false; after the increment the count is not
  // zero, so this is true.
  bool Default() { return ++Values; }
  bool Key(const char*, rapidjson::SizeType, bool) { return true; }
  bool StartObject() { return true; }
  bool EndObject(rapidjson::SizeType) { return true; }
  bool StartArray() { return true; }
  bool EndArray(rapidjson::SizeType) { return true; }

  size_t Values = 0;
};

// Makes a new reader for each call, as CountValuesByPeer does, so the time includes setting it up.
// Measure demands that both counts agree before it times them.
size_t CountValues(const std::string& json) {
  Counter counter;
  TQzJSONReader reader;
  reader.SetContentHandler(&counter);
  reader.SetErrorHandler(&counter);
  reader.Parse(json);
  return counter.Values;
}

size_t CountValuesByPeer(const std::string& json) {
  RapidCounter counter;
  rapidjson::StringStream stream(json.c_str());
  rapidjson::Reader().Parse<RapidFlags>(stream, counter);
  return counter.Values;
}

// Held by pointer, so that the Document object itself is on the heap and HeapOf counts it with its
// contents.
std::unique_ptr<rapidjson::Document> LoadByRapid(const std::string& json) {
  auto document = std::make_unique<rapidjson::Document>();
  document->Parse<RapidFlags>(json.c_str(), json.size());
  return document;
}

// simdjson's document lives in its parser.
struct SimdTree {
  simdjson::dom::parser Parser;
  simdjson::dom::element Root;
};

// Root points to the document inside Parser, so the two have to stay together at one address.
// Returning a pointer lets the tree be handed on without moving either.
std::unique_ptr<SimdTree> LoadBySimd(const std::string& json) {
  auto tree = std::make_unique<SimdTree>();
  tree->Root = tree->Parser.parse(json).value();
  return tree;
}

// What a reader gathers from every value, so that each is seen to have read them all.
struct Totals {
  size_t Text = 0;
  size_t Numbers = 0;
  double Sum = 0;

  void AddText(size_t size) { Text += size; }
  void AddNumber(double number) {
    ++Numbers;
    Sum += number;
  }
  // Sum is left out because one different last bit, or another order of adding, changes it.
  // Measure compares the sums of just the two trees where precision and order are the same.
  bool operator==(const Totals& other) const { return Text == other.Text && Numbers == other.Numbers; }
};

// Our tree, through the calls that a caller of it makes.
void Read(TQzJSONBase& node, Totals& totals) {
  switch (node.GetJSONType()) {
    case jdtObject:
      for (int i = 0, count = node.Count(); i < count; ++i) {
        TQzJSONBase* const member = node.Item(i);
        totals.AddText(member->GetName().size());
        Read(*member->GetValueObj(), totals);
      }
      break;
    case jdtArray:
      for (int i = 0, count = node.Count(); i < count; ++i) Read(*node.Item(i), totals);
      break;
    case jdtString: totals.AddText(node.GetAsString().size()); break;
    case jdtNumber: totals.AddNumber(node.GetAsDouble()); break;
    default: break;
  }
}

void Read(const boost::json::value& value, Totals& totals) {
  switch (value.kind()) {
    case boost::json::kind::object:
      for (const auto& member : value.get_object()) {
        totals.AddText(member.key().size());
        Read(member.value(), totals);
      }
      break;
    case boost::json::kind::array:
      for (const auto& item : value.get_array()) Read(item, totals);
      break;
    case boost::json::kind::string: totals.AddText(value.get_string().size()); break;
    // Boost.JSON keeps whole numbers as integers, so three kinds have to be brought to double
    // before they are added up as in the other trees.
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_: totals.AddNumber(value.to_number<double>()); break;
    default: break;
  }
}

void Read(const rapidjson::Value& value, Totals& totals) {
  if (value.IsObject()) {
    for (const auto& member : value.GetObject()) {
      totals.AddText(member.name.GetStringLength());
      Read(member.value, totals);
    }
  } else if (value.IsArray()) {
    for (const auto& item : value.GetArray()) Read(item, totals);
  } else if (value.IsString()) {
    totals.AddText(value.GetStringLength());
  } else if (value.IsNumber()) {
    // GetDouble also converts the numbers that were stored as integers.
    totals.AddNumber(value.GetDouble());
  }
}

// An element is a small handle into the parser's document, so it is passed by value and is good
// only while that parser lives.
void Read(simdjson::dom::element element, Totals& totals) {
  using simdjson::dom::element_type;
  switch (element.type()) {
    case element_type::OBJECT:
      for (const auto member : simdjson::dom::object(element)) {
        totals.AddText(member.key.size());
        Read(member.value, totals);
      }
      break;
    case element_type::ARRAY:
      for (const auto item : simdjson::dom::array(element)) Read(item, totals);
      break;
    case element_type::STRING: totals.AddText(std::string_view(element).size()); break;
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: totals.AddNumber(double(element)); break;
    default: break;
  }
}

// Loads with `load` and reads every value through `read`; gives the tree, for its memory.
auto LoadAndRead(const auto& load, const auto& read) {
  return [&load, &read] {
    auto tree = load();
    Totals totals;
    read(tree, totals);
    benchmark::DoNotOptimize(totals);
    return tree;
  };
}

Totals TotalsOf(const auto& tree, const auto& read) {
  Totals totals;
  read(tree, totals);
  return totals;
}

// Words with a few characters beyond ASCII and a few that must be escaped, as in posts and names.
class Words {
 public:
  // A fixed seed gives the same text on every run. The standard fixes what mt19937 yields, and the
  // plain remainders below keep the result equal across libraries, where distributions may differ.
  explicit Words(unsigned seed) : FRandom(seed) {}

  std::string Text(int words) {
    // The entries include UTF-8 sequences of two, three and four bytes, and also quotes, a
    // backslash, a line break and a tab, which JSON has to escape.
    static const char* const vocabulary[] = {"the",
                                             "of",
                                             "caf\xC3\xA9",
                                             "\xE6\x9D\xB1\xE4\xBA\xAC",
                                             "news",
                                             "\"quote\"",
                                             "line\nbreak",
                                             "tab\there",
                                             "data",
                                             "\xF0\x9F\x98\x80",
                                             "https://example.org/a?b=c",
                                             "release",
                                             "and",
                                             "#topic",
                                             "@someone",
                                             "back\\slash"};
    std::string text;
    for (int i = 0; i < words; ++i) {
      if (i) text += ' ';
      text += vocabulary[FRandom() % std::size(vocabulary)];
    }
    return text;
  }
  // Gives 0 to limit - 1, so limit has to be at least 1.
  int Number(int limit) { return static_cast<int>(FRandom() % limit); }
  bool Flip() { return FRandom() % 2; }

 private:
  std::mt19937 FRandom;
};

// A social-media feed: posts with long texts, a nested author, entities and counters (about 630 KB).
std::string Feed() {
  Words words(2);
  nlohmann::json posts = nlohmann::json::array();
  for (int id = 0; id < 450; ++id) {
    // Items in braces are evaluated from left to right, so the order of the fields also decides
    // which random numbers they get.
    nlohmann::json user = {{"id", 100000 + words.Number(900000)},
                           {"name", words.Text(2)},
                           {"screen_name", words.Text(1)},
                           {"location", words.Text(2)},
                           {"description", words.Text(18)},
                           {"url", nullptr},
                           {"followers_count", words.Number(100000)},
                           {"friends_count", words.Number(5000)},
                           {"created_at", "Sun Aug 31 00:29:15 +0000 2014"},
                           {"verified", words.Flip()},
                           {"profile_image_url", "https://example.org/images/" + std::to_string(id) + "/normal.png"},
                           {"lang", "ja"}};
    // The draw below gives 0 to 3 tags. Without array() a post that has none would say null
    // instead of [].
    nlohmann::json hashtags = nlohmann::json::array();
    for (int i = words.Number(4); i > 0; --i)
      hashtags.push_back({{"text", words.Text(1)}, {"indices", {words.Number(100), words.Number(140)}}});
    // The id lies beyond 2^53, where doubles no longer hold every whole number: near
    // 505,874,924,095,815,681 they are 64 apart. Read rounds the id when it asks for a double, so
    // neighbouring posts can add the same amount to Sum.
    posts.push_back({{"metadata", {{"result_type", "recent"}, {"iso_language_code", "ja"}}},
                     {"created_at", "Sun Aug 31 00:29:15 +0000 2014"},
                     {"id", 505874924095815681 + id},
                     {"id_str", std::to_string(505874924095815681 + id)},
                     {"text", words.Text(24)},
                     {"source", "<a href=\"https://example.org\" rel=\"nofollow\">client</a>"},
                     {"truncated", false},
                     {"in_reply_to_status_id", nullptr},
                     {"user", std::move(user)},
                     {"geo", nullptr},
                     {"retweet_count", words.Number(1000)},
                     {"favorite_count", words.Number(1000)},
                     {"entities", {{"hashtags", std::move(hashtags)}, {"urls", nlohmann::json::array()}}},
                     {"favorited", false},
                     {"lang", "ja"}});
  }
  // Indents by one blank, so the readers also meet white space between the values, unlike in
  // Outlines and Samples.
  return nlohmann::json{{"statuses", std::move(posts)}}.dump(1);
}

// An event catalogue: many small objects keyed by number, and lists of little records (about 1.7 MB).
std::string Catalogue() {
  Words words(3);
  nlohmann::json events = nlohmann::json::object();
  for (int id = 0; id < 1600; ++id) {
    nlohmann::json topics = nlohmann::json::array();
    for (int i = words.Number(5) + 1; i > 0; --i) topics.push_back(337184000 + words.Number(1000));
    // topics goes in twice and is therefore copied, not moved. The keys run from 138586341 to
    // 138587940.
    events[std::to_string(138586341 + id)] = {
        {"description", nullptr}, {"id", 138586341 + id},   {"logo", nullptr},     {"name", words.Text(3)},
        {"subTopicIds", topics},  {"subjectCode", nullptr}, {"subtitle", nullptr}, {"topicIds", topics}};
  }
  nlohmann::json performances = nlohmann::json::array();
  for (int id = 0; id < 950; ++id) {
    nlohmann::json prices = nlohmann::json::array();
    nlohmann::json categories = nlohmann::json::array();
    for (int i = words.Number(6) + 1; i > 0; --i) {
      // Drawn once and used in both lists, so that each price has a seat category with the same
      // id.
      const int category = 338937000 + words.Number(1000);
      // The amounts run from 9000 to 9000 + 500 * 39 = 28,500.
      prices.push_back({{"amount", 9000 + 500 * words.Number(40)},
                        {"audienceSubCategoryId", 337100890},
                        {"seatCategoryId", category}});
      categories.push_back({{"areas",
                             {{{"areaId", 205705999}, {"blockIds", nlohmann::json::array()}},
                              {{"areaId", 205706000 + words.Number(9)}, {"blockIds", nlohmann::json::array()}}}},
                            {"seatCategoryId", category}});
    }
    // The event is one of the 1600 made above. The start needs 64 bits: the last one adds 949 *
    // 86,400,000 = 81,993,600,000, more than an int holds.
    performances.push_back({{"eventId", 138586341 + words.Number(1600)},
                            {"id", 339887544 + id},
                            {"logo", nullptr},
                            {"name", nullptr},
                            {"prices", std::move(prices)},
                            {"seatCategories", std::move(categories)},
                            {"seatMapImage", nullptr},
                            {"start", 1372701600000LL + id * 86400000LL},
                            {"venueCode", "PLEYEL_PLEYEL"}});
  }
  return nlohmann::json{{"events", std::move(events)}, {"performances", std::move(performances)}}.dump(1);
}

// Outlines on a map: lists of coordinate pairs with all the digits of a double.
std::string Outlines() {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> degrees(-90, 90);
  nlohmann::json outlines;
  // 500 outlines of 100 pairs make 100,000 coordinates, as many numbers as Samples has, so the two
  // texts differ mainly in their nesting.
  for (int id = 0; id < 500; ++id) {
    // A plain json is null and turns into an array at the first push_back. Two doubles in braces
    // become a list [x, y], since an object would need names.
    nlohmann::json points;
    for (int i = 0; i < 100; ++i) points.push_back({degrees(random), degrees(random)});
    outlines.push_back({{"id", id}, {"points", std::move(points)}});
  }
  return outlines.dump();
}

// The tree's worst case: nothing but numbers.
std::string Samples() {
  std::mt19937 random(1);
  nlohmann::json samples;
  for (int i = 0; i < 100'000; ++i) samples.push_back(std::uniform_real_distribution<double>()(random));
  return samples.dump();
}

// Bytes of heap that a tree keeps per byte of its text.
bench::Figure Density(std::string name, const auto& build, size_t bytes) {
  // HeapOf gives MiB, so its result is turned back into bytes: 3 MiB for a text of 630,000 bytes
  // are 3,145,728 / 630,000, about 4.99.
  return {std::move(name), bench::HeapOf(build) * (1 << 20) / static_cast<double>(bytes)};
}

// Takes one text through the events, loading, loading with reading, and writing, with a memory
// report after each of the two tree jobs. The counts are checked before the events are timed, the
// totals before the reading and the round trip before the writing, so that those times compare the
// same work.
void Measure(const std::string& file, const std::string& json) {
  using benchmark::DoNotOptimize;
  const std::string name = file + " (" + std::to_string(json.size() / 1000) + " KB)";
  QZ_ASSERT(CountValues(json) == CountValuesByPeer(json));
  bench::Compare("JSON events, " + name,
                 {{"qz", [&] { DoNotOptimize(CountValues(json)); }},
                  {"RapidJSON", [&] { DoNotOptimize(CountValuesByPeer(json)); }}},
                 json.size());

  const auto load = [&] { return TQzJSONDocument::CreateFromJSON(json); };
  const auto boost = [&] { return boost::json::parse(json); };
  const auto rapid = [&] { return LoadByRapid(json); };
  const auto simd = [&] { return LoadBySimd(json); };
  // A job's tree is also destroyed inside the timed call, for qz because std::function<void()>
  // drops what load returns. So all five times cover both building and freeing.
  bench::Compare("JSON tree load, " + name,
                 {{"qz", load},
                  {"Boost.JSON", [&] { DoNotOptimize(boost()); }},
                  {"RapidJSON", [&] { DoNotOptimize(rapid()); }},
                  {"simdjson", [&] { DoNotOptimize(simd()); }},
                  {"nlohmann::json", [&] { DoNotOptimize(nlohmann::json::parse(json)); }}},
                 json.size());
  bench::Report("JSON tree memory after loading, " + name, "bytes per input byte", false,
                {Density("qz", load, json.size()), Density("Boost.JSON", boost, json.size()),
                 Density("RapidJSON", rapid, json.size()), Density("simdjson", simd, json.size()),
                 Density(
                     "Poco::JSON", [&] { return Poco::JSON::Parser().parse(json); }, json.size())});

  const auto readOurs = [](const Ref<TQzJSONDocument>& tree, Totals& totals) {
    // A document without a root value leaves the totals at zero.
    if (TQzJSONBase* root = tree->GetRootValue()) Read(*root, totals);
  };
  const auto readBoost = [](const boost::json::value& tree, Totals& totals) { Read(tree, totals); };
  const auto readRapid = [](const auto& tree, Totals& totals) {
    // Document derives from Value; the cast names the base, so that the overload for RapidJSON's
    // values is taken.
    Read(static_cast<const rapidjson::Value&>(*tree), totals);
  };
  const auto readSimd = [](const auto& tree, Totals& totals) { Read(tree->Root, totals); };
  // Boost.JSON's tree is the yardstick for the text and the count of numbers. Each check below
  // loads a tree of its own.
  const Totals expected = TotalsOf(boost(), readBoost);
  QZ_ASSERT(TotalsOf(load(), readOurs) == expected && TotalsOf(rapid(), readRapid) == expected &&
            TotalsOf(simd(), readSimd) == expected);
  // Counts alone let a wrong number pass. RapidJSON reads every digit here, as ours does, and adds in the same order.
  QZ_ASSERT(TotalsOf(load(), readOurs).Sum == TotalsOf(rapid(), readRapid).Sum);
  const auto loadAndReadOurs = LoadAndRead(load, readOurs);
  const auto loadAndReadBoost = LoadAndRead(boost, readBoost);
  const auto loadAndReadRapid = LoadAndRead(rapid, readRapid);
  const auto loadAndReadSimd = LoadAndRead(simd, readSimd);
  bench::Compare("JSON tree load and read every value, " + name,
                 {{"qz", loadAndReadOurs},
                  {"Boost.JSON", [&] { DoNotOptimize(loadAndReadBoost()); }},
                  {"RapidJSON", [&] { DoNotOptimize(loadAndReadRapid()); }},
                  {"simdjson", [&] { DoNotOptimize(loadAndReadSimd()); }}},
                 json.size());
  // Set beside the earlier memory report, this shows what the calls that read a tree add to it.
  bench::Report(
      "JSON tree memory after loading and reading, " + name, "bytes per input byte", false,
      {Density("qz", loadAndReadOurs, json.size()), Density("Boost.JSON", loadAndReadBoost, json.size()),
       Density("RapidJSON", loadAndReadRapid, json.size()), Density("simdjson", loadAndReadSimd, json.size())});

  // The trees to be written are built once, outside the timing.
  const auto ours = load();
  const auto theirs = nlohmann::json::parse(json);
  // Compares values and not texts, since spacing and the order of members may differ between
  // writers.
  QZ_ASSERT(nlohmann::json::parse(ours->GetAsJSON()) == theirs);
  const auto boostTree = boost();
  bench::Compare("JSON write, " + name, {{"qz", [&] { DoNotOptimize(ours->GetAsJSON()); }},
                                         {"Boost.JSON", [&] { DoNotOptimize(boost::json::serialize(boostTree)); }},
                                         {"nlohmann::json", [&] { DoNotOptimize(theirs.dump()); }}});
}

}  // namespace

int main(int count, char** arguments) {
  // An argument serves both as the label and as the path. With any argument, the texts below are
  // left out.
  for (int i = 1; i < count; ++i) Measure(arguments[i], ReadFile(arguments[i]));
  if (count > 1) return 0;
  Measure("feed", Feed());
  Measure("catalogue", Catalogue());
  // This text is read from the system, where the iso-codes package puts it.
  Measure("ISO 639-3", ReadFile("/usr/share/iso-codes/json/iso_639-3.json"));
  Measure("coordinates", Outlines());
  Measure("one array of numbers", Samples());
}
