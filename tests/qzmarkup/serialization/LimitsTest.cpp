#include <cmath>
#include <limits>

#include "Fixture.h"

// Values at the limits of their types, and text that some readers refuse.

namespace qz::model {
namespace {

struct TFloats {
  double D = 0;
  float F = 0;
  TXsDouble XD;
  TXsFloat XF;
  Variant V;
};
void Describe(Type<TFloats>& t) {
  t.Name("Shop.TFloats").Field<&TFloats::D>("D").Field<&TFloats::F>("F").Field<&TFloats::XD>("XD");
  t.Field<&TFloats::XF>("XF").Field<&TFloats::V>("V");
}

bool Same(double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b); }

TEST(Limits, NumbersThatAreNotFiniteReadBack) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, const char*> cases[] = {{std::nan(""), R"("NaN")"}, {inf, R"("INF")"}, {-inf, R"("-INF")"}};
  for (const auto& [number, json] : cases) {
    const TFloats floats{number, static_cast<float>(number), number, static_cast<float>(number), number};
    EXPECT_EQ(QzSerialize(sfJSON, floats),
              Format(R"({"className":"TFloats","d":%s,"f":%s,"xD":%s,"xF":%s,"v":%s})", json, json, json, json, json));
    for (const auto format : {sfJSON, sfXML}) {
      TFloats back;
      QzDeserialize(format, back, QzSerialize(format, floats));
      EXPECT_TRUE(Same(back.D, number) && Same(back.F, number)) << json << back.D << back.F;
      EXPECT_TRUE(!back.XD.IsNull() && Same(back.XD.GetValue(), number)) << json;
      EXPECT_TRUE(!back.XF.IsNull() && Same(back.XF.GetValue(), number)) << json;
    }
  }
}

}  // namespace
}  // namespace qz::model
