/*
 * Evaluates XPath expressions on small XML documents and compares the outcome as text. Check hands
 * each row of a table to Selected, which parses a fresh document, selects from its root element
 * and returns the values joined by blanks or the text of the exception, so rows cannot affect one
 * another. The last two tests call SelectSingleNode directly, and the creating one keeps one
 * document throughout, so its steps depend on their order.
 */
#include "Platform/rtl/Text.h"
#include "support/Testing.h"
#include "xml/uQzXMLDOM.h"

namespace qz {
namespace {

struct Case {
  const char* Path;
  const char* Expected;
  TQzDOMSelectOptions Options = {};
};

// The values of the nodes selected from the root element, or what was raised.
std::string Selected(std::string_view xml, std::string_view path, TQzDOMSelectOptions options = {}) {
  const auto document = TQzDOMDocument::CreateFromXML(xml);
  std::vector<std::string> values;
  const std::string raised = test::Raised([&] {
    const auto nodes = document->GetRootNode()->CreateNodeList(path, options);
    for (const TQzDOMNode* node : nodes) values.push_back(node->GetNodeValue());
  });
  return raised == "nothing" ? Join(values, " ") : raised;
}

void Check(std::string_view xml, std::initializer_list<Case> cases) {
  for (const auto& [path, expected, options] : cases) EXPECT_EQ(Selected(xml, path, options), expected) << path;
}

std::string Repeated(std::string_view text, size_t count) { return ReplaceAll(std::string(count, '#'), "#", text); }

// 9 and 10 sort one way as numbers and the other way as text, "B" shows whether case counts, and
// the last item lacks the attribute.
constexpr std::string_view Items = R"(<r><i n="9">a</i><i n="10">B</i><i>c</i></r>)";

TEST(XPathSteps, WalkTheTree) {
  Check(R"(<r id="0">r<a>a<x id="1">1</x></a><x>2<x>3</x></x><b>b<![CDATA[d]]><!--e--></b></r>)",
        {
            {"/", "r"},          {".", "r"},
            {"./.", ""},         {"/r/a", "a"},
            {" a / x ", "1"},    {"*", "a 2 bd"},
            {"*/..", "r"},       {"//x", "2 1 3"},
            {"a//x", "1"},       {"//x//x", "3"},
            {"//@id", "0 1"},    {"/@id", "0"},
            {"a//", "a 1 1"},    {"b/node()", "b d e"},
            {"b/tEXT()", "b d"}, {"b/Text()", ""},
            {"b/#comment", "e"}, {"b|a|*", "bd a 2"},
            {"(a|b)", ""},       {"*/*[0]", "1 3"},
            {"(*/*)[0]", "1"},   {"(*[x]/x)[1]/..", "2"},
            {"//(x)", "2 1 3"},
        });
}

TEST(XPathSteps, MatchNamesByTheOptions) {
  // A plain x ignores case but not the prefix, so it leaves p:x out until soLocalName is set. With
  // that option an element path p:x still finds px alone, while @q:a finds both attributes named
  // a, and @* includes the namespace declaration.
  Check(R"(<r xmlns:p="urn:p" p:a="pa" a="a"><x>x</x><p:x>px</p:x><X>X</X><É>e</É></r>)",
        {
            {"x", "x X"},
            {"x", "x", {soCaseSensitive}},
            {"x", "x px X", {soLocalName}},
            {"p:x", "px", {soLocalName}},
            {"p:*", "px"},
            {"*:x", "x px X"},
            {"é", "e"},
            {"@a", "a"},
            {"@p:a", "pa"},
            {"@q:a", "pa a", {soLocalName}},
            {"@*", "pa a"},
            {"@*", "urn:p pa a", {soLocalName}},
        });
}

TEST(XPathPredicates, FilterByPositionAndValue) {
  // Against a number @n compares as a number, so 10 > 9 holds; against quoted text it compares as
  // text, and "10" sorts before "9". position() counts from 1 while a bare index counts from 0. In
  // i[@n][last()] the second filter sees only what the first left, hence B and not c.
  Check(Items, {
                   {"i[0]", "a"},
                   {"i[99999999999999999999]", ""},
                   {"i[last()]", "c"},
                   {"i[first()]", "a"},
                   {"i[position()=2]", "B"},
                   {"i[@n][last()]", "B"},
                   {"i[node()]", "a B c"},
                   {"i[@n>9]", "B"},
                   {"i[@n > 9.5]", "B"},
                   {R"(i[@n>"9"])", ""},
                   {"i[@n<>9]", "B"},
                   {"i[@n<=9]", "a"},
                   {"i[not(@n)]", "c"},
                   {R"(I[.="b"])", "B"},
                   {R"(I[.="b"])", "", {soCaseSensitive}},
                   {R"(i[.>="b"])", "B c"},
                   {R"(i[matches(.,"^[ab]$","i")])", "a B"},
                   {"i[.='a']", ""},
                   {R"(i[../i="c"])", "a B c"},
                   {"i[@n=//@n]", "a B"},
                   {R"(i[..[i[@n=10]]][2])", "c"},
                   {R"(i[contains(.,"A")", "a"},
               });
}

TEST(XPathPredicates, CompareTextWithNumbersOnlyWhereItIsOne) {
  // 2^53 + 1 must not equal 2^53, which it would if both were rounded to a double. Text that is no
  // number fails even !=, so "five" and "true" are missing there.
  Check(R"(<r><i>-5</i><i>five</i><i>9007199254740993</i><i>true</i></r>)",
        {{"i[.<0]", "-5"},
         {"i[.!=5]", "-5 9007199254740993"},
         {"i[.=9007199254740992]", ""},
         {"i[fn:false()<.]", "-5 9007199254740993 true"}});
}

TEST(XPathPredicates, JoinFromLeftToRight) {
  // "and" and "or" have equal rank: 0 or 1 and 1 means (0 or 1) and 1, which only index 1 meets. A
  // bare not negates the whole chain after it, so not 0 or 1 leaves c. The right side is evaluated
  // only when needed: error() raises after 2, which is false for the first item, but not after
  // node().
  Check(Items, {
                   {"i[0 or 1 and 1]", "B"},
                   {"i[0 or (1 and 1)]", "a B"},
                   {"i[0 aNd 0 oR 2]", "a c"},
                   {"i[2 or error()]", "EQzXPathException: An exception was raised"},
                   {"i[node() or error()]", "a B c"},
                   {"i[not 0 or 1]", "c"},
                   {"i[(not 0) and 1 or 0]", "a B"},
                   {"i[note]", ""},
                   {"i[(0 or 1]", "a B"},
                   // An operand without value fails its whole chain, negated or not.
                   {"i[@n=1 or 2]", ""},
                   {"i[(@n=1) or 2]", "c"},
                   {"i[not(@n=9)]", "B"},
               });
}

TEST(XPathPredicates, GroupsMayStandOnEitherSide) {
  // Unlike a bare not, not(b) ends at its parenthesis: were c included, items 2, 4 and 5 would
  // pass as well.
  Check(R"(<r><i n="1"><b/><c/></i><i n="2"><b/><d/></i><i n="3"><c/></i><i n="4"><![CDATA[x]]></i><i n="5">t</i></r>)",
        {{"i[b and (c or d)]/@n", "1 2"},
         {"i[(c or d) and b]/@n", "1 2"},
         {"i[not(b) and c]/@n", "3"},
         // Only a text node counts, not CDATA.
         {"i[not(text())]/@n", "1 2 3 4"},
         {"i[text()]/@n", "5"}});
}

TEST(XPathPredicates, QuotedTextIsAtomic) {
  // The key is made of characters that otherwise split or nest a path, so a scan for them has to
  // skip quoted text, also inside a nested filter.
  Check(R"(<r xmlns:p="urn:p"><i k="a|b]/[(" p:a="x"><j>found</j></i></r>)",
        {{R"(i[@k="a|b]/[("]/j)", "found"}, {R"(.[i[@k="a|b]/[("]]/i[contains(@p:a,"x")]/j)", "found"}});
}

TEST(XPathErrors, NameWhatIsWrong) {
  // Filters are examined only when there is a node to test: none[foo()] selects nothing and raises
  // nothing, while i[foo()] raises. Contradictory options raise although i would match.
  Check(Items,
        {
            {"", "EQzDomSyntax: The XPath expression is not valid!"},
            {"i/", "EQzDomSyntax: The XPath expression does not return a DOM Node!"},
            {"///i", "EQzDomSyntax: The specified nodePath started with an unexpected token (/)!"},
            {"//..",
             "EQzDomSyntax: The XPath expression contains an error at \"..\"!\r\nThe \"//\" cannot be used in "
             "combination with \"..\"."},
            {"*i",
             "EQzDomSyntax: The XPath expression contains an error at \"*i\"!\r\na \"/\" or \"[\" was expected after "
             "the \"*\"."},
            {"i[]", "EQzDomSyntax: The specified XPath statement is not valid!"},
            {"i[@n=1.2.3]", "EQzDomSyntax: Either a number or a string was expected!"},
            {"i[@n==1]", R"(EQzDomSyntax: The filter "[@n==1]" contains an invalid compare operator (==)!)"},
            {"i[foo()]", "EQzDomSyntax: The filter contains an unsupported function (foo)!"},
            {"none[foo()]", ""},
            {"i[5 = @n]", R"(Exception: "[5 = @n]" is an invalid filter expression!)"},
            {"i[0 AND 0]", R"(Exception: "[0 AND 0]" is an invalid filter expression!)"},
            {"i[0 and ]", R"(Exception: "[0 and ]" is an invalid filter expression!)"},
            {"i[0)]", R"(Exception: "[0)]" is an invalid filter expression!)"},
            {"i[()]", "Exception: An invalid expression was detected!\r\nCheck the parenthesis."},
            {"x", R"(EQzDomNotFound: There are no nodes for the given path "x!.)", {soRaise}},
            {"i", "Exception: It is not possible to specify both soRaise and soCreate!", {soRaise, soCreate}},
            {"i",
             "Exception: It is not possible to specify both soCaseSensitive and soCaseInsensitive!",
             {soCaseSensitive, soCaseInsensitive}},
        });
}

TEST(XPathLimits, DeepPathsRaiseAndLongOnesFinish) {
  // 600 levels must end in an exception rather than exhaust the stack. Four of the paths are never
  // closed, so the depth has to be noticed before the missing end.
  for (const std::string& path : {Repeated("(", 600) + "i" + Repeated(")", 600), "i[" + Repeated("(", 600),
                                  Repeated(".[", 600), "i[" + Repeated("concat(", 600), "i[.=" + Repeated("(", 600)}) {
    EXPECT_EQ(Selected(Items, path), "EQzDomSyntax: The XPath expression is nested too deeply!") << path.substr(0, 12);
  }
  EXPECT_EQ(Selected(Items, "i[" + Repeated("0 and ", 100'000) + "0]"), "a");
  // Three items share one parent; without dropping duplicates after each "..", the set would
  // triple every round.
  EXPECT_EQ(Selected(Items, Repeated("i/../", 10'000) + "i"), "a B c");
  // Each group after "..//" walks from every node; what it found from one is kept.
  EXPECT_EQ(Selected(Items, ".//." + Repeated("/..//(./..//.", 40) + Repeated(")", 40)), Selected(Items, ".//./..//."));
}

TEST(XPathSelection, ASingleNodeIsTheFirstOfTheFirstAlternativeThatHasAny) {
  const auto document = TQzDOMDocument::CreateFromXML(Items);
  EXPECT_EQ(document->SelectSingleNode("x | //i[@n=10] | r/i | ..!")->GetNodeValue(), "B");
  EXPECT_EQ(document->SelectSingleNode("/r/i")->GetNodeValue(), "a");
  EXPECT_FALSE(document->SelectSingleNode("x"));
  EXPECT_RAISES(document->SelectSingleNode("x", {soRaise}),
                R"(EQzDomNotFound: There is no node for the given path "x"!)");
  // The copy belongs to no document tree, and // finds nothing from it although the items are
  // below it.
  const Ref<TQzDOMNode> loose = document->GetRootNode()->CloneNode(true);
  EXPECT_FALSE(loose->SelectSingleNode("//i"));
}

TEST(XPathSelection, CreatesMissingElements) {
  const auto document = TQzDOMDocument::CreateFromXML("<r/>");
  TQzDOMElement& root = *document->GetRootNode();
  TQzDOMNode* created = root.SelectSingleNode("x/y", {soCreate});
  // The first call made x and y; an index of 0 on an existing element is no obstacle, and the same
  // node comes back.
  EXPECT_EQ(root.SelectSingleNode("x[0]/y", {soCreate}), created);
  // An attribute, an index with no such element, or a wildcard is refused instead of being
  // created.
  for (const char* path : {"@a", "z[1]", "x/y/*"}) {
    EXPECT_RAISES(root.SelectSingleNode(path, {soCreate}),
                  Format("EQzDomNotFound: The given path \"%s\" was too complex to use the soCreate option!", path));
  }
  // A group is walked again from every node, so creating in it below a "//" would grow what it walks.
  for (const char* path : {"x//z", ".//(./z)", "//(x/(z))", "(.//./z)", "*/(..//./(z))"}) {
    EXPECT_RAISES(root.SelectSingleNode(path, {soCreate}),
                  R"(Exception: The soCreate option cannot be used in combination with the "//" search option!)");
  }
  EXPECT_EQ(root.SelectSingleNode("(x)/(z)", {soCreate})->NodePath(), "/r/x/z");
  // z follows y because x was reused, and nothing is left of the refused paths.
  EXPECT_EQ(root.GetXML(), "<r><x><y /><z /></x></r>");
}

}  // namespace
}  // namespace qz
