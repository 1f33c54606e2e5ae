#include <algorithm>
#include <exception>
#include <functional>

#include "Outcome.h"
#include "xml/uQzJSON.h"

// Trees built through the API have no depth limit: every operation must either go without a frame a level or refuse.
// Each test runs on a thread with a 1 MiB stack, which a frame a level overflows long before the depths used here.

namespace qz {
namespace {

constexpr int Deep = 100'000;

using test::OnSmallStack;

// A chain of `levels` objects and arrays in turn, each the only entry of the one around it, down to an object that
// holds {"leaf": "x"}.
bool IsObjectAt(int level, int levels) { return (levels - 1 - level) % 2 == 0; }

TQzJSONBase* BuildChain(TQzJSONDocument& document, int levels) {
  TQzJSONBase* node = document.CreateRootValue(IsObjectAt(0, levels) ? jdtObject : jdtArray);
  for (int level = 1; level < levels; ++level) {
    node = node->GetJSONType() == jdtObject ? node->AddMember("a", jdtArray)->GetValueObj() : node->AddValue(jdtObject);
  }
  node->AddMember("leaf", "x");
  return node;
}

std::string ChainText(int levels) {
  std::string text;
  for (int level = 0; level < levels; ++level) {
    text += !IsObjectAt(level, levels) ? "[" : level < levels - 1 ? R"({"a": )" : R"({"leaf": "x")";
  }
  for (int level = levels; level-- > 0;) text += IsObjectAt(level, levels) ? '}' : ']';
  return text;
}

// The node `levels` below `node`, down the chain.
TQzJSONBase* Below(TQzJSONBase* node, int levels) {
  for (int level = 0; level < levels; ++level) {
    node = node->GetJSONType() == jdtObject ? node->Item(0)->GetValueObj() : node->Item(0);
  }
  return node;
}

std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
  return text;
}

// The formatted text of a chain grows with the square of its depth, so it is tried less deep.
TEST(JSONDepth, WritesAChainOfAnyDepthAsItWasBuilt) {
  for (const int levels : {1, 2, 3, 8'000, Deep}) {
    OnSmallStack([&] {
      const auto document = TQzJSONDocument::Create();
      BuildChain(*document, levels);
      const std::string json = document->GetAsJSON();
      EXPECT_EQ(json, ChainText(levels)) << levels;
      if (levels == Deep) return;
      const std::string formatted = document->GetFormattedJSON();
      if (levels < 10) {
        EXPECT_EQ(WithoutBlanks(formatted), WithoutBlanks(json)) << levels;
      }
      EXPECT_EQ(std::ranges::count(formatted, '\n'), 2 * levels) << levels;
      // The leaf stands one level inside the innermost container, two blanks a level.
      const size_t leaf = formatted.find(R"("leaf")");
      EXPECT_EQ(leaf - formatted.rfind('\n', leaf) - 1, 2 * static_cast<size_t>(levels)) << levels;
      EXPECT_TRUE(formatted.ends_with(IsObjectAt(0, levels) ? "\r\n}" : "\r\n]")) << levels;
    });
  }
}

TEST(JSONDepth, FindsTheLeafOfADeepChain) {
  OnSmallStack([] {
    const auto document = TQzJSONDocument::Create();
    TQzJSONBase* const innermost = BuildChain(*document, Deep);
    const auto found = document->CreateNodeList("$..leaf");
    ASSERT_EQ(found->Count(), 1);
    EXPECT_EQ(found->Item(0)->GetAsString(), "x");
    EXPECT_EQ(document->CreateNodeList("$..a")->Count(), Deep / 2 - 1);
    // A path as long as the tree is deep, one step a level.
    std::string path = "$";
    for (int level = 0; level < Deep - 1; ++level) path += IsObjectAt(level, Deep) ? ".a" : "[0]";
    EXPECT_EQ(document->SelectSingleNode(path + ".leaf"), innermost->GetMember("leaf")->GetValueObj());
    // And a recursive one, under which each level meets the rest of the path again.
    EXPECT_EQ(document->CreateNodeList("$..a[0].leaf")->Count(), 1);
    EXPECT_EQ(document->SelectSingleNode("$..a[?(@.leaf == 'x')]"), innermost);
  });
}

TEST(JSONDepth, NamesThePathOfADeepObject) {
  OnSmallStack([] {
    const auto document = TQzJSONDocument::Create();
    std::string expected = "#";
    for (int level = 0; level < Deep - 1; ++level) {
      if (IsObjectAt(level, Deep)) expected += "/a";
    }
    EXPECT_EQ(static_cast<TQzJSONObject*>(BuildChain(*document, Deep))->GetPath(), expected);
  });
}

// Variant arrays in Variant arrays become arrays in arrays, as far as the reader would take them back. A Variant copies
// itself a frame a level, so this runs on the usual stack.
TEST(JSONDepth, RefusesVariantArraysNestedTooDeep) {
  Variant nested = Variant::ArrayOf({1});
  for (int depth = 1; depth < MaxNestingDepth; ++depth) nested = Variant::ArrayOf({nested});
  {
    const auto document = TQzJSONDocument::Create();
    TQzJSONBase* const root = document->CreateRootValue(jdtArray);
    root->AddValue(nested);
    const std::string json = document->GetAsJSON();
    EXPECT_EQ(json, std::string(MaxNestingDepth + 1, '[') + "1" + std::string(MaxNestingDepth + 1, ']'));
    EXPECT_FAILS(root->AddValue(Variant::ArrayOf({nested})), "code 2");
    EXPECT_FAILS(root->AddValue(jdtObject)->AddMember("a", Variant::ArrayOf({1, Variant::ArrayOf({nested})})),
                 "code 2");
    // Nothing of either is left.
    EXPECT_EQ(document->GetAsJSON(), "[" + json.substr(1, json.size() - 2) + ", {}]");
  }
}

// A path's groups and filters nest as deep as the limit allows, and are parsed and tried within a small stack: 1 MiB
// in a release build, twice that for the sanitizers' larger frames.
TEST(JSONDepth, SelectsThroughFiltersNestedToTheLimit) {
  OnSmallStack(
      [] {
        const auto document = TQzJSONDocument::CreateFromJSON(R"([{"a": [{"a": 1}]}])");
        const auto nested = [](std::string_view open, std::string_view inner, std::string_view close, int depth) {
          std::string path;
          for (int level = 0; level < depth; ++level) path += open;
          path += inner;
          for (int level = 0; level < depth; ++level) path += close;
          return path;
        };
        const std::string groups = "$[?(" + nested("(", "@.a", ")", MaxNestingDepth - 2) + ")]";
        EXPECT_EQ(document->CreateNodeList(groups)->Count(), 1);
        EXPECT_EQ(document->CreateNodeList("$[?(" + nested("!", "@.a", "", MaxNestingDepth - 2) + ")]")->Count(), 1);
        EXPECT_EQ(document->CreateNodeList(nested("$[?(", "@", ")]", MaxNestingDepth - 1))->Count(), 1);
      },
      size_t{2} << 20);
}

// Freeing walks the tree without a frame a level, however it is freed, and around nodes that are held.
TEST(JSONDepth, FreesADeepTreeInEveryWay) {
  const std::vector<std::pair<std::string, std::function<void(TQzJSONDocument&, TQzJSONBase & middle)>>> ways = {
      {"with the document", [](TQzJSONDocument&, TQzJSONBase&) {}},
      {"by DestroyObjects", [](TQzJSONDocument& document, TQzJSONBase&) { document.GetRootValue()->DestroyObjects(); }},
      {"by SetAsJSON", [](TQzJSONDocument& document, TQzJSONBase&) { document.SetAsJSON(""); }},
      {"by a load in its place", [](TQzJSONDocument& document, TQzJSONBase&) { document.SetAsJSON("[1]"); }},
      {"by CreateRootValue", [](TQzJSONDocument& document, TQzJSONBase&) { document.CreateRootValue(jdtArray); }},
      {"by FreeObject", [](TQzJSONDocument&, TQzJSONBase& middle) { middle.FreeObject(); }},
      {"by DeleteValue", [](TQzJSONDocument&, TQzJSONBase& middle) { middle.GetOwner()->DeleteValue(0); }},
      {"by CreateValue", [](TQzJSONDocument&, TQzJSONBase& middle) { middle.GetMember("a")->CreateValue(jdtNull); }},
  };
  for (const auto& [way, free] : ways) {
    SCOPED_TRACE(way);
    OnSmallStack([&] {
      auto document = TQzJSONDocument::Create();
      BuildChain(*document, Deep);
      // An object in an array.
      TQzJSONBase* const middle = Below(document->GetRootValue(), Deep / 2 + 1);
      ASSERT_EQ(middle->GetJSONType(), jdtObject);
      free(*document, *middle);
      document.reset();
    });
  }
}

TEST(JSONDepth, KeepsAHeldNodeOfADeepTreeWithAllBelowIt) {
  OnSmallStack([] {
    auto document = TQzJSONDocument::Create();
    BuildChain(*document, Deep);
    const Ref<TQzJSONBase> held = Below(document->GetRootValue(), Deep / 2);
    document.reset();
    EXPECT_EQ(held->GetOwner(), nullptr);
    EXPECT_EQ(held->CreateNodeList("@..leaf")->Count(), 1);
  });
}

// Loaded parts, each in an arena of its own, hung one inside the other: the sweep meets nodes that go without their
// destructors beside nodes of the heap.
TEST(JSONDepth, FreesADeepChainOfLoadedParts) {
  constexpr int parts = 2'000;
  OnSmallStack([] {
    auto document =
        TQzJSONDocument::CreateFromJSON(R"({"p": {"q": [1, {"r": "a text too long to be kept in a node"}]}})");
    TQzJSONBase* object = document->GetRootValue();
    for (int part = 0; part < parts; ++part) {
      object = object->FindMember("p")->GetValueObj();
      object->AddMember("p")->SetAsJSON(std::string(40, '[') + R"({"p": {"q": [true]}})" + std::string(40, ']'));
      object = object->FindMember("p")->GetValueObj();
      for (int level = 0; level < 40; ++level) object = object->Item(0);
    }
    const Ref<IQzJSONBase> held = document->SelectSingleNode("$..q[0]");
    EXPECT_EQ(document->CreateNodeList("$..q")->Count(), parts + 1);
    const std::string json = document->GetAsJSON();
    EXPECT_EQ(std::ranges::count(json, '['), 41 * parts + 1);
    EXPECT_EQ(std::ranges::count(json, ']'), 41 * parts + 1);
    document.reset();
    EXPECT_EQ(held->GetAsString(), "1");
  });
}

// A tree is copied through its text, which the reader takes back only up to its nesting limit.
TEST(JSONDepth, CopiesATreeThroughItsTextUpToTheReadersLimit) {
  OnSmallStack([] {
    for (const int levels : {MaxNestingDepth, MaxNestingDepth + 1, Deep}) {
      const auto document = TQzJSONDocument::Create();
      BuildChain(*document, levels);
      const std::string json = document->GetAsJSON();
      const auto copy = TQzJSONDocument::Create();
      const std::string outcome = test::Outcome([&] {
        copy->SetAsJSON(json);
        return copy->GetAsJSON() == json ? "copied" : "changed";
      });
      EXPECT_EQ(outcome, levels <= MaxNestingDepth ? "copied" : "code 2") << levels;
    }
  });
}

}  // namespace
}  // namespace qz
