/*
 * Checks how component events are turned into script handlers. GetMethodDescription reads the
 * published description of an event. From such an event the Visual Basic and JavaScript parsers
 * write a new, empty handler, or search their text for routines that would fit it.
 */
#include "Platform/rtl/Rtti.h"
#include "Tokens.h"
#include "controls/codeeditor/uQzCodeJSParser.h"
#include "controls/codeeditor/uQzCodeVBParser.h"

namespace qz::test {
namespace {

struct TButton : TComponent {
  TButton() { SetName("Button1"); }

  int Width = 0;
  TNotifyEvent OnClick;
  // A plain reference is described as var and a const one as const. Out marks Count as out, which
  // the C++ type alone cannot tell.
  Event<bool(TObject*, uint16_t&, const std::string&, int&)> OnKey;

  QZ_CLASS(TButton) {
    t.Property<&TButton::Width>("Width")
        .Event<&TButton::OnClick>("OnClick", {"Sender"})
        .Event<&TButton::OnKey>("OnKey", {"Sender", "Key", "Text", Out("Count")});
  }
};

TEST(Handlers, AnEventIsDescribed) {
  TButton button;
  // The case of the name does not matter, and the description gives it back as published.
  const auto event = GetMethodDescription(&button, "onkey");
  ASSERT_TRUE(event);
  EXPECT_EQ(Format("%s.%s: %s", event->Name, event->ProcName, event->ResultType), "Button1.OnKey: Boolean");
  std::string parameters;
  for (int i = 0; i < event->GetParamCount(); ++i) {
    const TQzMethodParam& p = event->GetParams(i);
    constexpr const char* Prefixes[] = {"var ", "out ", "const ", ""};
    parameters += Format("%s%s: %s; ", Prefixes[static_cast<int>(p.ParamType)], p.Name, p.ParamVarType);
  }
  EXPECT_EQ(parameters, "Sender: TObject; var Key: Word; const Text: string; out Count: Integer; ");

  // A property that is no event, a blank and an unknown name all give an empty result.
  for (const char* name : {"Width", " ", "OnNothing"}) EXPECT_FALSE(GetMethodDescription(&button, name));
  EXPECT_FALSE(GetMethodDescription(nullptr, "OnClick"));
}

TEST(Handlers, NewOnesAreWritten) {
  TButton button;
  TQzCodeVBParser basic;
  TQzCodeJSParser script;
  std::string name;
  // OnClick returns nothing and becomes a sub, OnKey returns a Boolean and becomes a function.
  // JavaScript has one form for both.
  EXPECT_EQ(basic.CreateMethod(&button, "OnClick", name),
            "\r\nsub Button1_OnClick(Sender)\r\n  \r\nend sub rem Button1_OnClick\r\n");
  EXPECT_EQ(name, "Button1_OnClick");
  // Without a component name the handler is named after the event alone.
  button.SetName("");
  EXPECT_EQ(basic.CreateMethod(&button, "OnKey", name),
            "\r\nfunction OnKey(Sender, Key, Text, Count)\r\n  \r\nend function rem OnKey\r\n");
  EXPECT_EQ(script.CreateMethod(&button, "OnClick", name), "\r\nfunction OnClick(Sender)\r\n{  \r\n} // OnClick\r\n");
  EXPECT_EQ(script.CreateMethod(&button, "Width", name), "");
  EXPECT_EQ(script.GetSameMethods(&button, "Width"), "");
}

TEST(Handlers, AreFoundInVisualBasic) {
  TButton button;
  TQzCodeVBParser parser;
  Feed(parser,
       "Sub Bare\r\nEnd Sub\r\n"
       "Sub First(ByVal s)\r\n  Exit Sub\r\n  Decoy(x)\r\nEnd Sub\r\nOther(x)\r\n"
       "' Sub Hidden(s)\r\n"
       "Function One(s)\r\nEnd Function\r\n"
       "Function Keys(a, b, c, d)\r\nEnd Function\r\n");
  // Bare has no parameter, One is a function and Hidden is a comment, so First alone fits. Lines
  // are counted from 1. The Sub of "Exit Sub" must not make a routine of the Decoy on the next
  // line.
  EXPECT_EQ(parser.GetSameMethods(&button, "OnClick"), "First\r\n");
  EXPECT_EQ(parser.GetSameMethods(&button, "OnKey"), "Keys\r\n");
  EXPECT_EQ(parser.MethodLineNr("bare"), 1);
  EXPECT_EQ(parser.MethodLineNr("KEYS"), 11);
  EXPECT_EQ(parser.MethodLineNr("Decoy"), -1);
}

TEST(Handlers, AreFoundInJavaScriptWhereverPaintingStopped) {
  TButton button;
  TQzCodeJSParser parser;
  Feed(parser, "function a(s) {}\r\nfunction b(s) { f(function (x) {}) }\r\n/* function c(s) */ function d() {}");
  // Puts the parser in the state of being inside a comment. The search must start afresh, or it
  // would misread the first line.
  parser.SetLineKind(1);
  EXPECT_EQ(parser.GetSameMethods(&button, "OnClick"), "a\r\nb\r\n");
  // d has no parameter and so does not fit OnClick, but it can still be found by name.
  EXPECT_EQ(parser.MethodLineNr("d"), 3);
}

}  // namespace
}  // namespace qz::test
