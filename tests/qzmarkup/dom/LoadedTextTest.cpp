/*
 * Checks that equal long texts from one load are stored once, and that this sharing never shows in
 * the tree. One document holds the same text in attributes, text, a comment and CDATA; an edit is
 * applied to one node and the whole XML compared, so a change leaking into any other node is seen.
 * Addresses of stored values prove the sharing itself, and lengths around 16,384 test how sizes
 * are kept.
 */
#include <functional>

#include "Documents.h"

namespace qz::test {
namespace {

// Equal long texts of one load share what they are kept in: an edit of one, whatever way it comes, must leave the
// others as they were.
TEST(DOMLoadedText, AnEditOfASharedTextChangesOnlyItsNode) {
  // The tail after the first "t" is the same in each expected text of the root, since the edits
  // touch only the first attribute or the first element's text.
  const std::string shared = "shared text",
                    rest = "<t>shared text</t><c><!--shared text--></c><d><![CDATA[shared text]]></d></r>";
  const std::string loaded = R"(<r a="shared text" b="shared text"><t>shared text</t>)" + rest;
  const auto text = [](TQzDOMElement& root) { return static_cast<TQzDOMText*>(root.FirstElement()->FirstChild()); };
  struct Case {
    const char* Edit;
    std::function<void(TQzDOMElement&)> Apply;
    std::string Expected;
  };
  // String positions count from 1: inserting at 1 puts "<" in front, deleting seven characters
  // from 1 takes "shared " and leaves "text", and replacing six from 1 gives "S text".
  const Case cases[] = {
      {"attribute value", [](TQzDOMElement& root) { root.FirstAttribute()->SetNodeValue("x"); },
       R"(<r a="x" b="shared text"><t>shared text</t>)" + rest},
      {"text value", [&](TQzDOMElement& root) { text(root)->SetNodeValue("y"); },
       R"(<r a="shared text" b="shared text"><t>y</t>)" + rest},
      {"appended", [&](TQzDOMElement& root) { text(root)->AppendStr("!"); },
       R"(<r a="shared text" b="shared text"><t>shared text!</t>)" + rest},
      {"inserted", [&](TQzDOMElement& root) { text(root)->InsertStr(1, "<"); },
       R"(<r a="shared text" b="shared text"><t>&lt;shared text</t>)" + rest},
      {"deleted", [&](TQzDOMElement& root) { text(root)->DeleteStr(1, 7); },
       R"(<r a="shared text" b="shared text"><t>text</t>)" + rest},
      {"replaced", [&](TQzDOMElement& root) { text(root)->ReplaceStr(1, 6, "S"); },
       R"(<r a="shared text" b="shared text"><t>S text</t>)" + rest},
      {"split and merged",
       [&](TQzDOMElement& root) {
         // SplitText returns the later part, so the "s" ends up behind "text". Normalizing then
         // joins the two nodes into "shared texts".
         text(root)->SplitText(6)->AppendStr("s");
         root.FirstElement()->NormalizeTextNodes();
       },
       R"(<r a="shared text" b="shared text"><t>shared texts</t>)" + rest},
      {"cloned and edited",
       [&](TQzDOMElement& root) {
         const Ref<TQzDOMNode> copy = root.CloneNode(true);
         static_cast<TQzDOMElement&>(*copy).FirstAttribute()->SetNodeValue("z");
         // The last child is "d", whose only node is the CDATA section, so the "?" is expected
         // right before its end mark. The original must still equal the loaded text.
         static_cast<TQzDOMText*>(copy->LastChild()->FirstChild())->AppendStr("?");
         EXPECT_EQ(copy->GetXML(), R"(<r a="z" b="shared text"><t>shared text</t>)" +
                                       std::string(rest).replace(rest.find("]]"), 0, "?"));
       },
       loaded},
  };
  for (const Case& test : cases) {
    // Each edit gets a fresh tree, so the sharing is intact whenever one starts.
    const auto root = Root(loaded);
    test.Apply(*root);
    EXPECT_EQ(root->GetXML(), test.Expected) << test.Edit;
    EXPECT_EQ(root->GetAttribute("b"), shared) << test.Edit;
  }
}

TEST(DOMLoadedText, EqualLongTextsOfALoadAreKeptOnce) {
  const auto root = Root(R"(<r a="a long value" b="a long value" c="short" d="short"><t>a long value</t></r>)");
  // The address is returned, not the content, so the comparisons below ask whether two nodes use
  // the same bytes.
  const auto stored = [&](const char* name) { return root->FindAttribute(name)->GetStoredValue().data(); };
  EXPECT_EQ(stored("a"), stored("b"));
  // Sharing crosses kinds of node: the text in "t" uses the bytes of the attributes.
  EXPECT_EQ(static_cast<TQzDOMText*>(root->FirstElement()->FirstChild())->GetStoredValue().data(), stored("a"));
  // A short one stands in each node.
  EXPECT_NE(stored("c"), stored("d"));
}

// A long text keeps its size beside its address up to a limit, and in front of its bytes beyond it.
TEST(DOMLoadedText, TextsOnEitherSideOfTheLimitOfTheirSizeReadBack) {
  // The lengths step across 16,384 one by one, and the value with "w" is a byte longer each time.
  // The last is more than 16 bits can count.
  for (const size_t length : {16'382, 16'383, 16'384, 16'385, 70'000}) {
    const std::string value(length, 'v');
    const auto root = Root(Format(R"(<r a="%s"><t>%s</t><t>%sw</t></r>)", value, value, value));
    EXPECT_EQ(root->GetAttribute("a"), value) << length;
    EXPECT_EQ(root->FirstElement()->GetText(), value) << length;
    EXPECT_EQ(root->LastElement()->GetText(), value + "w") << length;
    // Growing the attribute by one byte can carry it over the limit, while the equal text in the
    // first "t" must keep its old length and content.
    root->FirstAttribute()->SetNodeValue(value + "x");
    EXPECT_EQ(root->GetAttribute("a"), value + "x") << length;
    EXPECT_EQ(root->FirstElement()->GetText(), value) << length;
  }
}

}  // namespace
}  // namespace qz::test
