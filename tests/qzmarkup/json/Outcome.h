#pragma once

#include <string>

#include "common/uQzException.h"
#include "support/Testing.h"
#include "xml/uQzJSONInterfaces.h"

namespace qz::test {

/// The text that an action returns; or what it raises, as "code 2" for a JSON error and by its class for any other.
std::string Outcome(const auto& action) {
  try {
    return action();
  } catch (const EQzJSONException& error) {
    return Format("code %d", error.GetCode());
  } catch (const Exception& error) {
    return error.ClassName();
  }
}

#define EXPECT_FAILS(statement, outcome) \
  EXPECT_EQ(::qz::test::Outcome([&] {    \
              statement;                 \
              return "no failure";       \
            }),                          \
            outcome)

struct Case {
  std::string Input, Expected;
};

}  // namespace qz::test
