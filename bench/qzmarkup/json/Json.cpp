// bench-json [file...]: reads, loads and writes the files, or else three standard texts.

#include <Poco/JSON/Parser.h>
#include <rapidjson/reader.h>

#include <nlohmann/json.hpp>
#include <random>

#include "Compare.h"
#include "xml/uQzJSON.h"

using namespace qz;

namespace {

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

struct RapidCounter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RapidCounter> {
  bool Default() { return ++Values; }
  bool Key(const char*, rapidjson::SizeType, bool) { return true; }
  bool StartObject() { return true; }
  bool EndObject(rapidjson::SizeType) { return true; }
  bool StartArray() { return true; }
  bool EndArray(rapidjson::SizeType) { return true; }

  size_t Values = 0;
};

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
  rapidjson::Reader().Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(stream,
                                                                                                        counter);
  return counter.Values;
}

// Outlines on a map: lists of coordinate pairs with all the digits of a double.
std::string Outlines() {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> degrees(-90, 90);
  nlohmann::json outlines;
  for (int id = 0; id < 500; ++id) {
    nlohmann::json points;
    for (int i = 0; i < 100; ++i) points.push_back({degrees(random), degrees(random)});
    outlines.push_back({{"id", id}, {"points", std::move(points)}});
  }
  return outlines.dump();
}

// The tree's worst case: nothing but numbers, each of which becomes a node.
std::string Samples() {
  std::mt19937 random(1);
  nlohmann::json samples;
  for (int i = 0; i < 100'000; ++i) samples.push_back(std::uniform_real_distribution<double>()(random));
  return samples.dump();
}

void Measure(const std::string& name, const std::string& json) {
  using benchmark::DoNotOptimize;
  QZ_ASSERT(CountValues(json) == CountValuesByPeer(json));
  bench::Compare("JSON events, " + name,
                 {{"qz", [&] { DoNotOptimize(CountValues(json)); }},
                  {"RapidJSON", [&] { DoNotOptimize(CountValuesByPeer(json)); }}},
                 json.size());

  const auto load = [&] { return TQzJSONDocument::CreateFromJSON(json); };
  bench::Compare("JSON tree load, " + name,
                 {{"qz", load}, {"nlohmann::json", [&] { DoNotOptimize(nlohmann::json::parse(json)); }}}, json.size());
  bench::Report(
      "JSON tree memory, " + name, "MiB", false,
      {{"qz", bench::HeapOf(load)}, {"Poco::JSON", bench::HeapOf([&] { return Poco::JSON::Parser().parse(json); })}});

  const auto ours = load();
  const auto theirs = nlohmann::json::parse(json);
  QZ_ASSERT(nlohmann::json::parse(ours->GetAsJSON()) == theirs);
  bench::Compare("JSON write, " + name, {{"qz", [&] { DoNotOptimize(ours->GetAsJSON()); }},
                                         {"nlohmann::json", [&] { DoNotOptimize(theirs.dump()); }}});
}

}  // namespace

int main(int count, char** arguments) {
  for (int i = 1; i < count; ++i) Measure(arguments[i], ReadFile(arguments[i]));
  if (count > 1) return 0;
  Measure("ISO 639-3", ReadFile("/usr/share/iso-codes/json/iso_639-3.json"));
  Measure("coordinates", Outlines());
  Measure("one array of numbers", Samples());
}
