/*
 * Checks the JavaScript proxy that GenerateJS writes for a module, first as text and then by
 * running it. Two tests search the script for exact fragments, one with the shared shop module and
 * one with a local module built around events and enumerations. The last test stores the script in
 * a scratch folder, lets node run it through a harness and compares the whole output. The
 * fragments include spaces and CR LF line ends, so a change of layout in the generator fails here
 * too.
 */
#include <fstream>

#include "Fixture.h"
#include "ipc/uQzJSGenerator.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

// Works from the registered type alone, so no module object is needed. The second argument becomes
// the name of the constructor function.
std::string ShopProxy() { return GenerateJS(TypeOf<TShopModule>(), "Shop"); }

TEST(JSProxy, WritesTheConstructorTheMethodsAndTheEvents) {
  const std::string script = ShopProxy();
  EXPECT_TRUE(script.starts_with("/*!\r\n * JavaScript Library v2.0.0\r\n */\r\n\r\n"));
  EXPECT_TRUE(script.ends_with("\r\n}\r\n"));
  EXPECT_NE(
      script.find("function Shop() {\r\n  /// <signature>\r\n  ///   <summary>A shop<br/>for tests</summary>\r\n"),
      std::string::npos);
  // Script functions start in lower case, while argument keys keep the registered spelling: Add
  // becomes add but sends A and B.
  EXPECT_NE(script.find("  this.add = function(A, B, onSuccess, onError) { \r\n"), std::string::npos);
  EXPECT_NE(script.find("    ///   <param name=\"A\" type=\"Integer\">The first</param>\r\n"), std::string::npos);
  EXPECT_NE(script.find("      , \"arguments\": {  \"A\": A, \"B\": B }\r\n"), std::string::npos);
  // Out parameters are not passed by the caller; they arrive as arguments of the success callback.
  EXPECT_NE(script.find("    ///   <param name=\"onSuccess(Head, Tail)\" type=\"function\"></param>\r\n"),
            std::string::npos);
  // Echo is registered with invAuthenticated, which adds the session header after its own
  // argument.
  EXPECT_NE(script.find("      , \"arguments\": {  \"Text\": Text, \"sessionHeader\": _sessionManager.sessionHeader }"),
            std::string::npos);
  // No line of documentation may end the comment that holds it.
  EXPECT_NE(script.find("<summary>Quotes<br/>the<br/>text<br/>in full</summary>"), std::string::npos);
  // The search begins behind the name and type, so it does not pin how the reserved word class is
  // written as a parameter.
  EXPECT_NE(script.find("\">A name<br/>of a class</param>"), std::string::npos);
  EXPECT_NE(script.find("  this.events = {\r\n    \"onAdded\": {\"type\":\"server\", \"name\":\"OnAdded\"}\r\n  };"),
            std::string::npos);
  // A second method named "add" is not reached by calls, and what JSON may not call is left out.
  EXPECT_EQ(script.find("AddTwice"), std::string::npos);
  // The search is case-sensitive and Add is sent as "Add", so a hit could only come from the
  // method registered as add.
  EXPECT_EQ(script.find("\"methodName\": \"add\""), std::string::npos);
  EXPECT_EQ(script.find("Secret"), std::string::npos);
  EXPECT_EQ(script.find("Private"), std::string::npos);
  EXPECT_EQ(script.find("onHidden"), std::string::npos);
}

enum class TMood { mdCalm, mdGlad };
inline void Describe(Type<TMood>& t) { t.Name("Signals.TMood").Names({"mdCalm", "mdGlad"}); }

/// An enumeration that only a read-only property reaches.
class TLamp : public TObject {
 public:
  TMood GetMood() const { return TMood::mdCalm; }
  int Watts = 0;
  QZ_CLASS(TLamp) { t.Name("Signals.TLamp").Property<&TLamp::GetMood>("Mood").Property<&TLamp::Watts>("Watts"); }
};

// TShade occurs by value in Paint, by reference in Fade and in the event OnPaint, which gives the
// generator several chances to write it twice.
class TSignalModule : public TComponent {
 public:
  using TComponent::TComponent;
  TShade Paint(TShade Shade) { return Shade; }
  void Fade(TShade& Shade) { Shade = TShade::shPale; }
  int Power(const TLamp& Lamp) { return Lamp.Watts; }
  Event<void(int)> OnStart;
  Event<void(TShade)> OnPaint;
  Event<void(int)> OnStop;
  QZ_CLASS(TSignalModule) {
    t.Name("Signals.TSignalModule")
        .Method<&TSignalModule::Paint>("Paint", {"Shade"})
        .Method<&TSignalModule::Fade>("Fade", {"Shade"})
        .Method<&TSignalModule::Power>("Power", {"Lamp"})
        .Event<&TSignalModule::OnStart>("OnStart", {"Count"})
        .Event<&TSignalModule::OnPaint>("OnPaint", {"Shade"})
        .Event<&TSignalModule::OnStop>("OnStop", {"Count"});
  }
};

TEST(JSProxy, ListsEventsInOrderAndEachEnumerationOnce) {
  const std::string script = GenerateJS(TypeOf<TSignalModule>(), "Signals");
  EXPECT_NE(script.find("  this.events = {\r\n"
                        "    \"onStart\": {\"type\":\"server\", \"name\":\"OnStart\"}\r\n"
                        "    , \"onPaint\": {\"type\":\"server\", \"name\":\"OnPaint\"}\r\n"
                        "    , \"onStop\": {\"type\":\"server\", \"name\":\"OnStop\"}\r\n"
                        "  };\r\n"),
            std::string::npos)
      << script;
  EXPECT_NE(script.find("  this.onStop = function(onEvent){\r\n"), std::string::npos);
  // Three methods and an event use TShade: it is written once, before the constructor.
  const size_t shade = script.find("var\r\n  TShade = {\r\n    \"shLight\" : 0\r\n    , \"shDark\" : 1\r\n");
  // Must stop the test on a miss: npos + 10 wraps round to 9, and the next search would start near
  // the front of the script.
  ASSERT_NE(shade, std::string::npos) << script;
  // The match begins at var, and TShade follows 7 characters later (var, CR LF, two spaces).
  // Starting at 10 skips that first T, so only a second declaration can be found.
  EXPECT_EQ(script.find("TShade = {", shade + 10), std::string::npos);
  EXPECT_LT(shade, script.find("function Signals() {"));
  EXPECT_EQ(script.find("TMood"), std::string::npos);
  EXPECT_NE(script.find("    ///   <param name=\"onSuccess(Shade)\" type=\"function\"></param>\r\n"),
            std::string::npos);
}

TEST(JSProxy, RunsUnderNodeWithTheLibraryOfAPage) {
  const ScratchFolder folder;
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before node opens them.
  std::ofstream(folder / "shop.js") << ShopProxy();
  std::ofstream(folder / "calls.txt") << R"(["add", 2, 3]
["echo", "hi"]
["split", "a b"]
["quote", "box", 7]
["getTitle"]
)";
  // The calls arrive on standard input, one JSON array a line with the function name first. Error
  // output is merged into Output, so it appears in the failure message and also breaks the exact
  // comparison.
  const CommandResult node = RunCommand("node " + std::string(QZ_TEST_DIR) + "/proxy-harness.js " + folder / "shop.js" +
                                        " Shop < " + folder / "calls.txt" + " 2>&1");
  ASSERT_EQ(node.Status, 0) << node.Output;
  EXPECT_EQ(node.Output,
            R"({"active":true,"events":{"onAdded":{"type":"server","name":"OnAdded"}},"frozen":true}
{"result":"sent","self":"Shop","moduleName":"Shop","methodName":"Add","arguments":{"A":2,"B":3},"callbacks":"function,function"}
{"result":"sent","self":"Shop","moduleName":"Shop","methodName":"Echo","arguments":{"Text":"hi","sessionHeader":{"SessionId":"s1"}},"callbacks":"function,function"}
{"result":"sent","self":"Shop","moduleName":"Shop","methodName":"Split","arguments":{"Text":"a b"},"callbacks":"function,function"}
{"result":"sent","self":"Shop","moduleName":"Shop","methodName":"Quote","arguments":{"class":"box","default":7},"callbacks":"function,function"}
{"result":"sent","self":"Shop","moduleName":"Shop","methodName":"GetTitle","arguments":{},"callbacks":"function,function"}
[{"type":"server","name":"OnAdded"}]
TShade {"shLight":0,"shDark":1,"shDeep":2,"shPale":3} true
)");
}

}  // namespace
}  // namespace qz::test
