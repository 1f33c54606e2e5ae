// bench-serialization: writes and reads 10,000 records of 8 mixed fields, as JSON and as XML.

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cereal/archives/xml.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "Compare.h"
#include "xml/uQzSerializer.h"

using namespace qz;

namespace {

// The fields are listed again in serialize, in Describe, in the two macros below and, by position,
// in MakeSales. A new field has to go into all of them: one that a library is not told of comes
// back with its default, and the assert in Run fails wherever the record held something else.
struct TSale {
  int Id = 0;
  int64_t Stamp = 0;
  uint16_t Count = 0;
  double Price = 0, Weight = 0;
  bool Paid = false;
  std::string Customer, Note;

  bool operator==(const TSale&) const = default;

  void serialize(auto& archive) {
    archive(CEREAL_NVP(Id), CEREAL_NVP(Stamp), CEREAL_NVP(Count), CEREAL_NVP(Price), CEREAL_NVP(Weight),
            CEREAL_NVP(Paid), CEREAL_NVP(Customer), CEREAL_NVP(Note));
  }
};

void Describe(Type<TSale>& t) {
  using T = TSale;
  t.Field<&T::Id>("Id").Field<&T::Stamp>("Stamp").Field<&T::Count>("Count").Field<&T::Price>("Price");
  t.Field<&T::Weight>("Weight").Field<&T::Paid>("Paid").Field<&T::Customer>("Customer").Field<&T::Note>("Note");
}
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TSale, Id, Stamp, Count, Price, Weight, Paid, Customer, Note)
BOOST_DESCRIBE_STRUCT(TSale, (), (Id, Stamp, Count, Price, Weight, Paid, Customer, Note))

using TSales = std::vector<TSale>;

// The fractions are binary ones, which every contender reads back exactly.
TSales MakeSales() {
  std::mt19937 random(1);
  TSales sales;
  for (int id = 0; id < 10'000; ++id) {
    // Price goes in quarters up to 24,999.75 and Weight in eighths up to 999.875; a draw of 12,345
    // gives a price of 3086.25. The note has quotes, which JSON must escape, and an ampersand,
    // which XML must escape. The braces also fix the order of the draws.
    sales.push_back({id, 1'700'000'000'000 + static_cast<int64_t>(random()), static_cast<uint16_t>(random() % 500),
                     random() % 100'000 / 4.0, random() % 8000 / 8.0, random() % 2 == 0,
                     Format("Customer %d", random() % 1000),
                     Format("Deliver to \"gate %d\" & ring twice before noon", random() % 100)});
  }
  return sales;
}

struct Codec {
  std::string Name;
  std::string (*Write)(const TSales&);
  TSales (*Read)(const std::string&);
};

// Format is a template argument and not a capture, so the lambdas still convert to the plain
// function pointers of Codec.
template <TQzSerializeFormat Format>
const Codec Ours{"qz", [](const TSales& sales) { return QzSerialize(Format, sales); },
                 [](const std::string& text) {
                   TSales sales;
                   QzDeserialize(Format, sales, text);
                   return sales;
                 }};

const Codec Nlohmann{"nlohmann::json", [](const TSales& sales) { return nlohmann::json(sales).dump(); },
                     [](const std::string& text) { return nlohmann::json::parse(text).get<TSales>(); }};

const Codec Boost{"Boost.JSON, the limit",
                  [](const TSales& sales) { return boost::json::serialize(boost::json::value_from(sales)); },
                  [](const std::string& text) { return boost::json::value_to<TSales>(boost::json::parse(text)); }};

const Codec Cereal{"cereal",
                   [](const TSales& sales) {
                     std::ostringstream stream;
                     // The archive is a temporary because it writes the XML to the stream when it
                     // is destroyed; with a named one, str() would be taken too early.
                     cereal::XMLOutputArchive{stream, cereal::XMLOutputArchive::Options().indent(false)}(sales);
                     return std::move(stream).str();
                   },
                   [](const std::string& text) {
                     std::istringstream stream(text);
                     TSales sales;
                     cereal::XMLInputArchive{stream}(sales);
                     return sales;
                   }};

// Each contender reads its own text.
void Run(const std::string& format, const TSales& sales, std::initializer_list<Codec> codecs) {
  std::vector<bench::Contender> writers, readers;
  for (const Codec& codec : codecs) {
    const std::string text = codec.Write(sales);
    QZ_ASSERT(codec.Read(text) == sales, codec.Name + " does not read back what it wrote");
    // The job runs after this loop has ended. codec refers to an element of codecs and sales
    // belongs to the caller, so both references still hold while Compare runs.
    writers.push_back({codec.Name, [&] { benchmark::DoNotOptimize(codec.Write(sales)); }});
    // text is local to the loop body, so the job needs a copy of its own.
    readers.push_back({codec.Name, [&codec, text] { benchmark::DoNotOptimize(codec.Read(text)); }});
  }
  bench::Compare("write " + format, writers);
  bench::Compare("read " + format, readers);
}

}  // namespace

int main() {
  const TSales sales = MakeSales();
  // qz comes first in both lists, since the ratios are taken against the first contender.
  Run("JSON", sales, {Ours<sfJSON>, Nlohmann, Boost});
  Run("XML", sales, {Ours<sfXML>, Cereal});
}
