/*
 * Evaluates XPath expressions on one small document and compares the value, or the error, as text.
 * Outcome wraps an expression in a call of keep, the function that TKeep implements, selects with
 * it, and then picks the value up from TKeep::Kept. The table holds most of the expectations; the
 * tests after it cover the registration of functions, the unloading of the library and the trace
 * function. The registries are shared by all tests, so one that empties them has to fill them
 * again before it ends.
 */
#include "common/uQzLogger.h"
#include "common/uQzVariants.h"
#include "support/Testing.h"
#include "xml/uQzXMLDOM.h"
#include "xml/uQzXPath.h"

namespace qz {
namespace startup {
// Fills the registries with the library's own functions and collations; the unload test calls it
// to undo the shutdown.
void uQzXPath();
}
namespace shutdown {
// Empties both registries, after which even the built-in functions are unknown until startup runs
// again.
void uQzXPath();
}

namespace {

// Hands its argument's value to the test.
struct TKeep : TQzXPathFunction {
  // Static because registration takes the class alone, so the test never holds the object that
  // does the work. It keeps the last value until the next call of keep replaces it.
  static inline Variant Kept;

  Variant Value(const TQzXPathContext& context) override {
    Kept = ValueOf(0, context);
    // True lets the filter accept the element, whatever the argument was.
    return true;
  }
};

// A text in single quotes, another value bare, or the error with its code.
std::string Outcome(std::string_view expression, TQzDOMSelectOptions options = {}) {
  // Repeated on every call because a test may have emptied the registry in between. Where the name
  // is still known this changes nothing, as the first registration stays.
  RegisterXPathFunction<TKeep>("keep");
  // The parts serve different cases: n is a negative number held as text, the two blanks are for
  // normalize-space, and the two i elements make a path give more than one node. The nil element
  // has CDATA as its sole content, which text() does not find. Positions count from 0, so i[1] is
  // the element with 2.
  const auto document = TQzDOMDocument::CreateFromXML(
      R"(<p:r xmlns:p="urn:p" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" n="-5">)"
      R"(a  b<i>1</i><i>2</i><nil xsi:nil="TRUE"><![CDATA[c]]></nil></p:r>)");
  // Has to be set before the selection: base-uri(nil) and document-uri(..) answer with it, while
  // the root gives its namespace, urn:p.
  document->SetDocumentURI("urn:doc");
  try {
    // The star matches the root element, so paths in the expression start there: i means its
    // children. The node selected is of no interest.
    document->SelectSingleNode(Format("*[keep(%s)]", expression), options);
  } catch (const EQzXPathException& error) {
    // The one space added here parts code and message. The object follows directly, so
    // error("E1","message"," object") brings its own blank and gives "E1 message object". Other
    // exceptions have no code and show their class name instead.
    return error.GetErrorCode() + " " + error.GetMessage() + error.GetErrorObject();
  } catch (const Exception& error) {
    return error.ClassName() + " " + error.GetMessage();
  }
  // The quotes tell a text from a number or Boolean that looks the same, and an empty text from no
  // value: substring("abc") gives '' but substring("abc",1.0) gives null.
  return TKeep::Kept.IsText() ? "'" + TKeep::Kept.GetText() + "'" : QzVarToStr(TKeep::Kept, "null");
}

struct Case {
  const char* Expression;
  // Written as Outcome returns it. Durations are normalized first: P1Y14M is 26 months, so its
  // years are 2. Lengths count UTF-16 units: "é😀" has 1 + 2 = 3. Halves are rounded to the even
  // neighbour: 2.5 gives 2 and 3.5 gives 4.
  const char* Expected;
  // Empty unless a case is about the options. By default contains("abc","B") is true, and
  // soCaseSensitive makes it false; ends-with("abc","C") is false even without the option.
  TQzDOMSelectOptions Options = {};
};

// clang-format off
const Case Cases[] = {
    // Nodes
    {"text()", "true"},
    {"nil[text()]", "null"},
    {"node-name()", "'p:r'"},
    {"node-name()", "'r'", {soLocalName}},
    {"node-name(@n)", "'n'"},
    {"node-name(@p)", "'p'", {soLocalName}},
    {"node-name(i)", R"x(XPTY0004 The node parameter of function "fn:node-name(node)" must be a single node!)x"},
    {"node-name(x)", R"x(XPDY0002 The node parameter of function "fn:node-name(node)" may not be nil!)x"},
    {"nilled(nil)", "true"},
    {"nilled(nil)", "true", {soLocalName}},
    {"nilled(nil)", "false", {soCaseSensitive}},
    {"nilled(@n)", "null"},
    {"nilled(.,.)", R"x(EQzDomSyntax The "fn:nilled(node)" function may only have 1 parameter!)x"},
    {"string()", "'a  b'"},
    {"string(1.50)", "'1.5'"},
    {"string( (1))", R"x(XPTY0004 The arg parameter of function "fn:string(arg)" may not be a sequence!)x"},
    {"string([1])", R"x(FOTY0014 The arg parameter of function "fn:string(arg)" may not be a map or array!)x"},
    {"data(i[1])", "'2'"},
    {"data((1, 2))", "'1, 2'"},
    {"base-uri()", "'urn:p'"},
    {"base-uri(nil)", "'urn:doc'"},
    {"document-uri(..)", "'urn:doc'"},
    {"document-uri(1)", R"x(XPTY0004 The arg parameter of function "fn:document-uri(arg)" must be a node!)x"},

    // Errors and Booleans
    {"error()", "FOER0000 An exception was raised"},
    {R"(error("E1","message"," object"))", "E1 message object"},
    {"fn:true( )", "true"},
    {"false(1)", "false"},
    {"True()", "EQzDomSyntax The filter contains an unsupported function (True)!"},
    {"boolean(0.0)", "false"},
    {R"(boolean("false"))", "true"},
    {"boolean((missing))", "true"},
    {"not(())", "true"},
    {"not(i)", "FORG0006 An invalid parameter was passed to fn:boolean(arg)"},
    // A call is judged by its value, so that not(true()) is false rather than an error.
    {"not(true())", "false"},
    {"boolean(false())", "false"},
    {R"(not(string-length("ab")))", "false"},
    {R"(boolean(substring("ab",3)))", "false"},
    {R"(not(number("x")))", "FORG0006 An invalid parameter was passed to fn:boolean(arg)"},

    // Texts
    {"codepoints-to-string((65, 128512, 55357, 56832, 9999999999))", "'A😀😀\uFFFD'"},
    {R"(codepoints-to-string((65, "B")))", "null"},
    {R"(string-to-codepoints("A😀"))", "'(65, 55357, 56832)'"},
    {R"(compare("a","A"))", "0"},
    {R"(compare("a","A","http://www.w3.org/2005/xpath-functions/collation/codepoint"))", "-1"},
    {R"(compare("a","A","urn:x"))", R"(EQzDomSyntax The collation "urn:x" is not supported!)"},
    {R"(compare(missing,"A"))", "null"},
    {R"(codepoint-equal("a","A"))", "false"},
    {R"(codepoint-equal("1",1))", "null"},
    {R"(concat(1, 2,missing,"x"))", "'12x'"},
    {R"(string-join(("a",1),"-"))", "'a-1'"},
    {R"(string-join("aéc","-"))", "'a-é-c'"},
    {R"(string-join("abc",""))", "'abc'"},
    {R"(substring("aébc",2))", "'ébc'"},
    {R"(substring("abc",0,2))", "'ab'"},
    {R"(substring("abc"))", "''"},
    {R"(substring("abc",1.0))", "null"},
    {R"(substring("abc",1,1,1))", R"x(EQzDomSyntax The "fn:substring(string,start,len)" function must contain 3 or less parameters!)x"},
    {R"(string-length("é😀"))", "3"},
    {"normalize-space()", "'a b'"},
    {"normalize-space(\" a\t b \")", "'a\t b'"},
    {"normalize-unicode(\"e\u0301\")", "'é'"},
    {"normalize-unicode(\"\uFB01\",\"NFKC\")", "'fi'"},
    {R"(simplify("Crème"))", "'Creme'"},
    {R"(upper-case("aé"))", "'Aé'"},
    {R"(lower-case("AÉ"))", "'aÉ'"},
    {"lower-case(1)", "null"},
    {R"(translate("abab a","ab","X"))", "'XX a'"},

    // Searches
    {R"(contains("abc","B"))", "true"},
    {R"(contains("abc","B"))", "false", {soCaseSensitive}},
    {R"(contains("abc",""))", "false"},
    {R"(starts-with("abc","AB"))", "true"},
    {R"(starts-with("abc","b"))", "false"},
    {R"(ends-with("abc","bc"))", "true"},
    {R"(ends-with("abc","C"))", "false"},
    {R"(substring-before("😀é-b","-"))", "'😀é'"},
    {R"(substring-after("😀é-b","é"))", "'-b'"},
    {R"(substring-after("a","x"))", "''"},
    {"substring-after(1)", R"x(EQzDomSyntax The "fn:substring-after(string1,string2)" function must have 2 parameters!)x"},
    {"matches(\"A\nb\",\"a.b\",\"IS\")", "true"},
    {R"(i[matches("2",.)])", "'2'"},
    {R"x(replace("ab","(a)(b)","$2$1"))x", "'ba'"},
    {R"(replace("aA","a","i"))", "'iA'"},
    {"tokenize()", "'()'"},
    {"tokenize(.)", R"x('("a", "b")')x"},
    {R"(tokenize("aXxb","x","i"))", R"x('("a", "", "b")')x"},

    // Numbers
    {"abs(@n)", "null"},
    {"abs(number(@n))", "5"},
    {"abs(floor(number(@n)))", "5"},
    {"abs(true())", "1"},
    // A number has no sign: -5 is the path of the children named so.
    {"abs(-5)", "null"},
    {"ceiling(2.1)", "3"},
    {"number(\"x\")", "null"},
    {"ceiling(5000000000.1)", "5000000001"},
    {R"(floor(number("-2.1")))", "-3"},
    {R"(floor(number("1E30")))", "1E30"},
    {"round(2.5)", "2"},
    {"half-to-even(3.5)", "4"},
    {"round(9007199254740993)", "9007199254740993"},
    {"round()", R"x(EQzDomSyntax The "fn:round(num)" function must contain 1 parameter!)x"},
    // A number is a run of digits and points: the exponent is read as a second argument, the path E3.
    {"abs(1E3)", R"x(EQzDomSyntax The "fn:abs(num)" function must contain 1 parameter!)x"},
    {"number()", "null"},

    // Durations
    {R"(years-from-duration("P1Y14M"))", "2"},
    {R"(months-from-duration("-P14M"))", "-2"},
    {R"(days-from-duration("PT36H"))", "1"},
    {R"(hours-from-duration("PT36H"))", "12"},
    {R"(minutes-from-duration("PT61M30S"))", "1"},
    {R"(seconds-from-duration("-PT1M30.5S"))", "-30.5"},
    {R"(seconds-from-duration("P1DT0.3S"))", "0.3"},
    {R"(seconds-from-duration("-PT1M"))", "0"},
    {"days-from-duration(())", "null"},
    {R"(days-from-duration("abc"))", "FORG0006 An invalid parameter was passed to fn:days-from-duration(arg)"},

    // Dates and times
    {R"(dateTime("2004-05-12Z","18:17:15"))", "'2004-05-12T18:17:15.000Z'"},
    {R"(dateTime("-0044-03-15+01:00","12:00:00-05:30"))", "'-0044-03-15T12:00:00.000-05:30'"},
    {R"(dateTime("2004-05-12Z","18:17:15+01:00"))", "FORG0008 An invalid parameter was passed to fn:dateTime(arg)"},
    {R"(dateTime("2004-05-12","18:17:15-05:00"))", "'2004-05-12T18:17:15.000-05:00'"},
    {R"(year-from-dateTime("2004-05-12T18:17:15"))", "2004"},
    {R"(month-from-dateTime("2004-05-12T18:17:15"))", "5"},
    {R"(day-from-dateTime("2004-05-12T18:17:15"))", "12"},
    {R"(hours-from-dateTime("2004-05-12T18:17:15"))", "18"},
    {R"(minutes-from-dateTime("2004-05-12T18:17:15"))", "17"},
    {R"(seconds-from-dateTime("2004-05-12T18:17:15"))", "15"},
    {R"(timezone-from-dateTime("2004-05-12T18:17:15-01:30"))", "'-PT1H30M'"},
    {R"(timezone-from-dateTime("2004-05-12T18:17:15+01:30"))", "'PT1H30M'"},
    {R"(timezone-from-dateTime("2004-05-12T18:17:15"))", "null"},
    {R"(year-from-date("-0044-03-15"))", "-44"},
    {R"(month-from-date("2004-05-12"))", "5"},
    {R"(day-from-date("2004-05-12"))", "12"},
    {R"(timezone-from-date("2004-05-12"))", "null"},
    {R"(hours-from-time("13:20:10.5"))", "13"},
    {R"(minutes-from-time("13:20:10.5"))", "20"},
    {R"(seconds-from-time("13:20:10.5"))", "10.5"},
    {R"(timezone-from-time("13:20:10Z"))", "'P0Y'"},
    {"hours-from-time()", R"x(EQzDomSyntax The "fn:hours-from-time(time)" function must have 1 parameter!)x"},
    {R"(adjust-dateTime-to-timezone("2004-05-12T18:17:15"))", "'2004-05-12T18:17:15+05:30'"},
    {R"(adjust-dateTime-to-timezone("2004-05-12T18:17:15",()))", "'2004-05-12T18:17:15'"},
    {R"(adjust-dateTime-to-timezone("2004-05-12T18:17:15+02:00","-PT5H"))", "'2004-05-12T18:17:15.000-05:00'"},
    {"adjust-dateTime-to-timezone(missing)", "null"},
    {R"(adjust-dateTime-to-timezone("-0044-03-15T12:00:00Z",()))", "'-0044-03-15T12:00:00.000'"},
    {"adjust-dateTime-to-timezone()", "EListError List index out of bounds (0)"},
    {R"(adjust-dateTime-to-timezone("2004-05-12T18:17:15",(),1))", R"x(EQzDomSyntax The "fn:adjust-dateTime-to-timezone(dt,timezone)" function may not have more than 2 parameters!)x"},
    {R"(adjust-date-to-timezone("2004-05-12Z",missing))", "'2004-05-12'"},
    {R"(adjust-time-to-timezone("18:17:15Z","PT1H"))", "'18:17:15.000+01:00'"},
};
// clang-format on

TEST(XPathFunctions, GiveTheirValues) {
  // Adjusting without a zone argument takes the local zone, so 18:17:15 gets +05:30 here on every
  // machine. The clock time is kept and not converted: 18:17:15+02:00 adjusted to -PT5H gives
  // 18:17:15-05:00.
  const test::ScopedEnvironment zone("TZ", "Asia/Kolkata");
  for (const auto& [expression, expected, options] : Cases)
    EXPECT_EQ(Outcome(expression, options), expected) << expression;
}

TEST(XPathFunctions, TheFirstRegistrationOfANameStays) {
  RegisterXPathFunction<TKeep>("false");
  // TKeep returns true, so a replaced function would show at once.
  EXPECT_EQ(Outcome("false(1)"), "false");
}

TEST(XPathFunctions, TheRegistriesAreEmptiedWhenTheLibraryIsUnloaded) {
  RegisterXPathFunction<TKeep>("kept");
  shutdown::uQzXPath();
  // The error names contains and not keep, since Outcome has just registered keep again.
  EXPECT_EQ(Outcome("contains(\"a\",\"a\")"), "EQzDomSyntax The filter contains an unsupported function (contains)!");
  EXPECT_RAISES(FindXPathCollation("http://www.w3.org/2005/xpath-functions/collation/codepoint"),
                R"(EQzDomSyntax: The collation "http://www.w3.org/2005/xpath-functions/collation/codepoint" is )"
                "not supported!");
  // Needed by the tests that run after this one as well. It brings back the library's own
  // functions and collations, but not kept, which the test had added.
  startup::uQzXPath();
  EXPECT_EQ(Outcome(R"(compare("a","A","http://www.w3.org/2005/xpath-functions/collation/codepoint"))"), "-1");
  EXPECT_EQ(Outcome("kept()"), "EQzDomSyntax The filter contains an unsupported function (kept)!");
}

TEST(XPathFunctions, TraceLogsAndPassesItsValueOn) {
  struct : IQzLogAppender {
    void Write(std::string_view, std::string_view, TQzLogLevel, std::string_view message, const TValue*,
               TQzLogIndent) override {
      Lines.emplace_back(message);
    }
    std::string GetAppenderName() const override { return "lines"; }
    std::vector<std::string> Lines;
  } appender;
  TQzLogger* logger = Logger().GetLogger("XPath");
  logger->AddAppender(&appender);
  EXPECT_EQ(Outcome(R"(trace(@n,"n"))"), "'-5'");
  EXPECT_EQ(Outcome(R"(trace(missing,"none"))"), "null");
  // The logger was given the address of a local object, so it has to let go before the test ends.
  logger->RemoveAppender(&appender);
  // One line for each trace call, in order; a path without a result logs its label alone.
  EXPECT_EQ(appender.Lines, (std::vector<std::string>{"n; value=-5", "none"}));
}

}  // namespace
}  // namespace qz
