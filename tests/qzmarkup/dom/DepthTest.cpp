// A tree built through the API has no depth limit, so nothing that walks one may take a frame a level.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Documents.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

constexpr int Deep = 100'000;

// A chain of `depth` elements "x" below the root "r", the deepest one holding "leaf" with an attribute.
TQzDOMElement* Chain(TQzDOMDocument& document, int depth) {
  TQzDOMElement* element = document.CreateRootNode("r");
  for (int i = 0; i < depth; ++i) element = element->AddElement("x");
  element = element->AddElement("leaf");
  element->SetAttribute("id", "7");
  element->SetNodeValue("end");
  return element;
}

TEST(DOMDepth, ADeepTreeIsWrittenClonedSearchedAndFreedOnASmallStack) {
  OnSmallStack([] {
    auto document = TQzDOMDocument::Create();
    TQzDOMElement* const leaf = Chain(*document, Deep);
    const std::string xml = "<r>" + Repeat("<x>", Deep) + R"(<leaf id="7">end</leaf>)" + Repeat("</x>", Deep) + "</r>";
    EXPECT_TRUE(document->GetXML() == xml);

    TMemoryStream json;
    document->SaveToJSONStream(json, false, false);
    const std::string members = R"("leaf": "end", "leaf_id": "7")";
    EXPECT_TRUE(json.View() == "{\"r\": " + Repeat("{\"x\": ", Deep) + "{" + members + Repeat("}", Deep + 2));

    EXPECT_EQ(document->SelectSingleNode("//leaf[@id=7]"), leaf);
    EXPECT_EQ(document->GetRootNode()->SelectSingleNode("//leaf/@id")->GetNodeValue(), "7");
    EXPECT_TRUE(leaf->NodePath(false, "id") == "/r" + Repeat("/x", Deep) + R"(/leaf[@id="7"])");
    EXPECT_EQ(document->GetRootNode()->GetText(), "end");
    EXPECT_EQ(document->GetRootNode()->CreateElementList("x", true)->Count(), Deep);

    Ref<TQzDOMNode> copy = document->GetRootNode()->CloneNode(true);
    EXPECT_TRUE(copy->GetXML() == xml);
    document->GetRootNode()->FirstElement()->SetPreseveSpace(true);
    EXPECT_TRUE(leaf->GetPreserveSpace());

    // A Ref to the deepest node holds all its ancestors, and lets them go with it.
    Ref<TQzDOMNode> held = leaf;
    document.reset();
    EXPECT_TRUE(held->NodePath() == "/r" + Repeat("/x", Deep) + "/leaf");
    held.reset();
    copy.reset();
  });
}

// Every kind of node that the API adds costs the same however deep it stands, so that a deep tree is built in time
// that grows with its size.
TEST(DOMDepth, ADeepSubtreeOfEveryKindIsBuiltMovedAndRemoved) {
  OnSmallStack([] {
    auto document = TQzDOMDocument::Create();
    TQzDOMElement* element = document->CreateRootNode("r");
    for (int i = 0; i < Deep; ++i) {
      element = element->AddElement("x");
      element->AddAttribute("n")->SetNodeValue("1");
      element->AddText("t");
      element->AddCDATA("c");
      element->AddComment("k");
    }
    TQzDOMElement* const root = document->GetRootNode();
    EXPECT_EQ(root->GetText().size(), 3u * Deep);
    auto other = MakeRef<TQzDOMElement>("o");
    other->AppendChild(root->FirstElement());
    EXPECT_FALSE(root->HasChildElements());
    EXPECT_TRUE(other->SelectSingleNode(".//x[@n=1][not(x)]") == element);
    other->RemoveChild(other->FirstElement());
    EXPECT_FALSE(other->HasChilds());
  });
}

// Best of several runs, so that a busy machine does not decide the result.
double SecondsToCreate(int steps) {
  std::string path = "x";
  for (int i = 1; i < steps; ++i) path += "/x";
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto document = TQzDOMDocument::CreateFromXML("<r/>");
    const auto start = std::chrono::steady_clock::now();
    TQzDOMNode* const created = document->GetRootNode()->SelectSingleNode(path, {soCreate});
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    EXPECT_TRUE(created->NodePath() == "/r/" + path);
  }
  return best;
}

TEST(DOMDepth, APathOfStepsIsCreatedInTimeThatGrowsWithItsLength) {
  double shorter = 0, longer = 0;
  OnSmallStack([&] {
    shorter = SecondsToCreate(5'000);
    longer = SecondsToCreate(20'000);
  });
  std::printf("soCreate: 5,000 steps %.4f s, 20,000 steps %.4f s\n", shorter, longer);
  // Four times the steps: 16 times the time would be quadratic.
  EXPECT_LT(longer, 8 * shorter + 0.05);
}

// Each element's namespace comes from what its parent sees, rather than from a walk up all its ancestors.
TEST(DOMDepth, ElementsOfANamespaceAreListedAsTheirScopesSay) {
  struct TCase {
    std::string_view XML, URI, Names;
  } const cases[] = {
      {"<p:r xmlns:p='a'><p:x xmlns:p='b'><p:x/></p:x><p:x/></p:r>", "b", "p:x p:x"},
      {"<p:r xmlns:p='a'><p:x xmlns:p='b'><p:x/></p:x><p:x/></p:r>", "a", "p:x"},
      {"<r xmlns='a'><x><x xmlns=''/></x><q:x xmlns:q='a'/></r>", "a", "x q:x"},
      {"<r xmlns:P='a'><p:x/><P:x/></r>", "a", "p:x P:x"},
  };
  for (const TCase& c : cases) {
    const auto root = Root(c.XML);
    EXPECT_EQ(Names(root->CreateElementList(c.URI, "x", true)), c.Names) << c.XML;
  }
  // A subtree cut loose keeps what its ancestors declared.
  const auto root = Root("<r xmlns:p='a'><s><p:x><p:x/></p:x></s></r>");
  Ref<TQzDOMElement> cut = root->FirstElement();
  root->RemoveChild(cut.get());
  EXPECT_EQ(Names(cut->CreateElementList("a", "x", true)), "p:x p:x");
}

// A chain of `depth` elements "p:x", each with the attributes p:a and p:b, below a root that declares p. Built in time
// that grows with its depth, since the prefix is given rather than a URI.
Ref<TQzDOMDocument> PrefixedChain(int depth) {
  auto document = TQzDOMDocument::CreateFromXML("<p:r xmlns:p='urn:p'/>");
  TQzDOMElement* element = document->GetRootNode();
  for (int i = 0; i < depth; ++i) {
    element = element->AddElement("p:x");
    element->AddAttribute("p:a")->SetNodeValue("1");
    element->AddAttribute("p:b")->SetNodeValue("2");
  }
  return document;
}

// What resolves prefixes over a whole tree does so from each element's parent, not by a walk up all its ancestors.
TEST(DOMDepth, WorkOnTheNamespacesOfATreeGrowsWithItsSize) {
  const std::pair<std::string_view, void (*)(TQzDOMDocument&, int)> works[] = {
      {"listing by namespace",
       [](TQzDOMDocument& document, int depth) {
         EXPECT_EQ(document.GetRootNode()->CreateElementList("urn:p", "x", true)->Count(), depth);
       }},
      {"writing", [](TQzDOMDocument& document, int) { EXPECT_FALSE(document.GetXML().empty()); }},
  };
  for (const auto& [name, work] : works) {
    const auto seconds = [&](int depth) {
      const auto document = PrefixedChain(depth);
      double best = 1e9;
      for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work(*document, depth);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
      return best;
    };
    double shorter = 0, longer = 0;
    OnSmallStack([&] {
      shorter = seconds(5'000);
      longer = seconds(20'000);
    });
    std::printf("%s: 5,000 levels %.4f s, 20,000 levels %.4f s\n", name.data(), shorter, longer);
    EXPECT_LT(longer, 8 * shorter + 0.05) << name;
  }
}

}  // namespace
}  // namespace qz::test
