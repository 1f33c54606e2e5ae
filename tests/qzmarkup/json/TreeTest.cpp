#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <ranges>
#include <span>
#include <thread>
#include <vector>

#include "Outcome.h"
#include "common/uQzVariants.h"
#include "xml/uQzJSON.h"

namespace qz {
namespace {

using namespace std::literals;

Ref<TQzJSONDocument> Load(std::string_view json) { return TQzJSONDocument::CreateFromJSON(json); }

std::string FromForm(std::string body) {
  TMemoryStream stream(std::move(body));
  return TQzJSONDocument::CreateFromStream(stream, cpUTF8, true)->GetAsJSON();
}

TEST(JSONDocument, LoadsWritesAndReloads) {
  const auto document = Load(
      "\n"
      R"({"a\/b":1.50,"s":"é€","n":[true,null]})");
  EXPECT_EQ(document->GetAsJSON(), R"({"a\/b": 1.50, "s": "é\u20AC", "n": [true, null]})");
  EXPECT_EQ(document->FindMember("a/b")->GetAsDouble(), 1.5);
  EXPECT_EQ(document->SelectSingleNode("$.n[1]")->GetAsString(), "null");
  EXPECT_EQ(Load("[\"\xE9\"]")->Item(0)->GetAsString(), "\uFFFD");

  const test::ScratchFolder folder;
  document->SaveToFile(folder / "a.json", true);
  EXPECT_TRUE(ReadFile(folder / "a.json").starts_with("\xEF\xBB\xBF{ \r\n"));
  EXPECT_EQ(TQzJSONDocument::CreateFromFile(folder / "a.json")->GetAsJSON(), document->GetAsJSON());
  EXPECT_RAISES(document->LoadFromFile("absent.json"), R"(EReadError: There is no file "absent.json")");
}

TEST(JSONDocument, SavesInACodePageThatItReadsBack) {
  const auto document = Load(R"(["é"])");
  const std::pair<TCodePage, std::string_view> cases[] = {
      {cpUTF16, "\xFF\xFE[\0\"\0\xE9\0\"\0]\0"sv}, {cpUTF8, "\xEF\xBB\xBF[\"é\"]"}, {cpWindows1252, "[\"\xE9\"]"}};
  for (const auto& [codePage, bytes] : cases) {
    TMemoryStream stream;
    document->SaveToStream(stream, false, codePage, true);
    EXPECT_EQ(stream.View(), bytes);
    stream.SetPosition(0);
    EXPECT_EQ(TQzJSONDocument::CreateFromStream(stream, codePage)->GetAsJSON(), R"(["é"])");
  }
  TMemoryStream stream;
  document->Item(0)->SaveToStream(stream, true, 1, true);
  EXPECT_EQ(DecodeText(stream.View(), cpUTF16), R"(  "é")");
}

TEST(JSONDocument, FormatsTextCompactlyAndBytesIndented) {
  const std::string json = R"({"a":1,"b":[2,{}],"a":[]})";
  EXPECT_EQ(QzFormatJSON(json), R"({"a": 1, "b": [2, {}], "a": []})");
  EXPECT_EQ(QzFormatJSON(ByteString(json)),
            "{ \r\n  \"a\": 1, \"b\": [\r\n    2, { \r\n\r\n    }\r\n  ], \"a\": [\r\n\r\n  ]\r\n}");
}

TEST(JSONDocument, LoadsForms) {
  EXPECT_EQ(FromForm("a[0][x]=1&a[1][x]=2&_=9&b=x+y%21"), R"({"a": [{"x": "1"}, {"x": "2"}], "b": "x y!"})");
  EXPECT_EQ(FromForm(R"(a\n=\n&b=["\n"])"), R"({"a\\n": "\\n", "b": "[\"\\n\"]"})");
}

// A load calls the tree builder's events directly, but a class derived from it still gets its own.
TEST(JSONDocument, LoadsThroughADerivedTreeBuilder) {
  struct Renaming : TQzJSONHandler {
    using TQzJSONHandler::TQzJSONHandler;
    void StartMember(std::string_view name) override { TQzJSONHandler::StartMember("_" + std::string(name)); }
  };
  const auto document = TQzJSONDocument::Create();
  TQzJSONReader reader;
  const auto builder = MakeRef<Renaming>(&reader, document.get());
  reader.SetContentHandler(builder);
  reader.SetErrorHandler(builder);
  reader.Parse(R"({"a": [{"b": 1}]})");
  EXPECT_EQ(document->GetAsJSON(), R"({"_a": [{"_b": 1}]})");
}

TEST(JSONDocument, LoadsIntoAnyNodeWithoutTouchingItsNeighbours) {
  const auto document = Load(R"({}{"m":1,"l":[0],"o":{"x":1,"y":2},"e":{}})");
  document->FindMember("m")->SetAsJSON("{}[1]");
  document->SelectSingleNode("$.l")->SetAsJSON("[1]{}");
  document->SelectSingleNode("$.o")->SetAsJSON("[3]");
  const std::string expected = R"({"m": [1], "l": [0, [1], {}], "o": {"x": 1, "y": [3]}, "e": {}})";
  EXPECT_EQ(document->GetAsJSON(), expected);

  EXPECT_RAISES(document->SetAsJSON("42"), "EQzJSONException: oeps?");
  EXPECT_FAILS(document->SelectSingleNode("$.l")->SetAsJSON("42"), "code 0");
  EXPECT_FAILS(document->SelectSingleNode("$.e")->SetAsJSON("[]"), "code 0");
  EXPECT_FAILS(document->SelectSingleNode("$.o.x")->SetAsJSON("[]"), "code 0");
  EXPECT_EQ(document->GetAsJSON(), expected);

  // An object loads into the member added last, which takes nothing once it is removed.
  TQzJSONObject* object = document->SelectSingleNode("$.o")->GetAsObject();
  object->RemoveMember(object->FindMember("x"));
  EXPECT_EQ(object->GetLastMember(), object->FindMember("y"));
  object->DeleteMember(0);
  EXPECT_EQ(object->GetLastMember(), nullptr);
  EXPECT_FAILS(object->SetAsJSON("[4]"), "code 0");
  object->AddMember("z");
  object->SetAsJSON("[4]");
  EXPECT_EQ(object->GetAsJSON(), R"({"z": [4]})");

  EXPECT_FAILS(document->SetAsJSON(R"({"a":1,"b":?})"), "code 2");
  EXPECT_EQ(document->FindMember("b")->GetAsString(), "");
  EXPECT_FAILS(document->SetAsJSON(R"({"a":[1,[2,{"b":3,"c":?)"), "code 2");
  EXPECT_EQ(document->GetAsJSON(), R"({"a": [1, [2, {"b": 3, "c": null}]]})");
  document->SetAsJSON("");
  EXPECT_EQ(document->GetAsJSON(), "");
  EXPECT_FAILS(document->Item(0), "code 10");
  EXPECT_EQ(document->CreateNodeList("$")->Count(), 0);
}

// An object loads into the member added last, as long as that one is there, whether the object was loaded or built.
TEST(JSONTree, LoadsIntoTheMemberAddedLastWhileItStays) {
  const struct {
    std::function<void(TQzJSONBase&)> Edit;
    const char* Loaded;
  } cases[] = {
      {[](TQzJSONBase&) {}, R"({"x": 1, "y": [9]})"},
      {[](TQzJSONBase& o) { o.RemoveMember(o.FindMember("y")); }, "code 0"},
      {[](TQzJSONBase& o) { o.RemoveMember(o.FindMember("x")); }, R"({"y": [9]})"},
      {[](TQzJSONBase& o) { o.Item(1)->FreeObject(); }, "code 0"},
      {[](TQzJSONBase& o) { o.DeleteMember(1), o.AddMember("z"); }, R"({"x": 1, "z": [9]})"},
      {[](TQzJSONBase& o) { o.DeleteMember(1), o.DeleteMember(0); }, "code 0"},
      {[](TQzJSONBase& o) { o.DeleteMember(1), o.DeleteMember(0), o.AddMember("z", jdtNumber, "3"); }, R"({"z": [9]})"},
      {[](TQzJSONBase& o) { o.GetMember("w", {jsoCreate}); }, R"({"x": 1, "y": 2, "w": [9]})"},
      {[](TQzJSONBase& o) { o.GetMember("x", {jsoCreate}); }, R"({"x": 1, "y": [9]})"},
      {[](TQzJSONBase& o) { o.DeleteMember(1), o.GetMember("y", {jsoCreate}); }, R"({"x": 1, "y": [9]})"},
      {[](TQzJSONBase& o) { o.FindMember("y")->SetAsJSON("{}"); }, R"({"x": 1, "y": [9]})"},
      {[](TQzJSONBase& o) { o.SetAsJSON("{}"); }, R"({"x": 1, "y": [9]})"},
      {[](TQzJSONBase& o) { o.FindMember("x")->FreeObject(), o.SetAsJSON("{}"); }, R"({"y": [9]})"},
      {[](TQzJSONBase& o) { o.DestroyObjects(); }, "code 0"},
      {[](TQzJSONBase& o) { o.DestroyObjects(), o.AddMember("z", 1); }, R"({"z": [9]})"},
  };
  const std::function<Ref<TQzJSONDocument>()> origins[] = {
      [] { return Load(R"({"x":1,"y":2})"); },
      [] {
        const auto document = TQzJSONDocument::Create();
        document->CreateRootValue(jdtObject)->AddMember("x", 1);
        document->GetRootValue()->AddMember("y", 2);
        return document;
      },
  };
  for (const auto& origin : origins) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto document = origin();
      TQzJSONBase& object = *document->GetRootValue();
      cases[i].Edit(object);
      EXPECT_EQ(test::Outcome([&] { return object.SetAsJSON("[9]"), object.GetAsJSON(); }), cases[i].Loaded) << i;
    }
  }
}

TEST(JSONTree, IsBuiltFromTypedValues) {
  const auto document = TQzJSONDocument::Create();
  TQzJSONBase* root = document->CreateRootValue(jdtObject);
  root->AddMember("none");
  root->AddMember("big", UINT64_MAX);
  root->AddMember("nan", NAN);
  root->AddMember("when", EncodeDateTime(2024, 5, 9, 22));
  root->AddMember("list", Variant::ArrayOf({1.5, "x", Variant::ArrayOf({true})}));
  root->AddMember("bytes", Bytes{0, 255});
  root->GetMemberEx1("text")->SetAsString("longer than what a node holds in itself");
  root->GetMemberEx1("text")->SetAsLargeInt(-5'000'000'000);
  TQzJSONArray* items = root->Member("inner", {jsoCreate})->GetAsObject()->AddMember("items")->GetAsArray();
  items->AddValue(jdtNumber, "1e3");
  items->AddValue(jdtNull)->SetAsValue(TValue("\""));
  items->Exchange(0, 1);
  EXPECT_EQ(items->AddValue(jdtObject)->GetAsObject()->GetPath(), "#/inner/items");
  EXPECT_EQ(document->GetAsJSON(),
            R"({"none": null, "big": 18446744073709551615, "nan": null, "when": "2024-05-09T22:00:00.000", )"
            R"("list": [1.5, "x", [true]], "bytes": [0, 255], "text": -5000000000, )"
            R"("inner": {"items": ["\"", 1e3, {}]}})");
  EXPECT_EQ(root->FindMember("NAN", true)->GetValueObj()->GetJSONType(), jdtNull);
  EXPECT_EQ(items->Item(1)->GetAsInteger(), 1000);
}

TEST(JSONTree, RefusesWhatAKindLacks) {
  const auto document = Load(R"({"o":{},"n":1})");
  TQzJSONBase* root = document->GetRootValue();
  EXPECT_RAISES(root->Member("o")->SetAsInteger(1),
                "EQzJSONException: Instances of TQzJSONMember do not support the SetAsInteger method!");
  EXPECT_FAILS(root->Member("n")->GetAsArray(), "code 9");
  EXPECT_FAILS(root->Member("n")->GetValueObj()->Count(), "code 9");
  EXPECT_FAILS(root->Member("N", {jsoRaise}), "code 5");
  EXPECT_FAILS(root->Item(-1), "EListError");
  EXPECT_FAILS(root->AddMember("p", jdtObject, "1"), "EInvalidCast");
  EXPECT_FAILS(root->Member("q", {jsoRaise, jsoCreate})->GetAsInteger(), "code 9");
  EXPECT_FAILS(new TQzJSONArray(root), "EAssertionFailed");
  EXPECT_EQ(document->GetAsJSON(), R"({"o": {}, "n": 1, "p": {}, "q": null})");
}

TEST(JSONTree, ForgetsTheChildrenThatAreFreed) {
  const auto document = Load(R"({"a":[1],"b":2})");
  document->SelectSingleNode("$.a")->FreeObject();
  EXPECT_EQ(document->FindMember("a")->GetValueObj(), nullptr);
  document->GetRootValueIntf().As<IQzJSONObject>()->RemoveMemberIntf(document->FindMemberIntf("b"));
  EXPECT_FAILS(document->GetRootValue()->SetAsJSON("[]"), "code 0");
  EXPECT_EQ(document->GetAsJSON(), R"({"a": null})");
}

TEST(JSONTree, KeepsReferencedNodesAfterTheirDocument) {
  auto document = Load(R"({"a":[1,2,3],"b":{"c":4}})");
  const Ref<IQzJSONBase> held = document->FindMemberIntf("b")->GetValue();
  const Ref<TQzJSONArray> selection = document->CreateNodeList("$.a[0,1,1,2]");
  selection->DeleteValue(0);
  selection->RemoveValue(selection->Item(0));
  selection->AddValue("own");
  EXPECT_EQ(document->GetAsJSON(), R"({"a": [3], "b": {"c": 4}})");

  document.reset();
  EXPECT_EQ(selection->GetAsJSON(), R"([3, "own"])");
  EXPECT_EQ(held->GetMemberEx("c")->GetAsInteger(), 4);
  EXPECT_FAILS(held->SelectIntf("$"), "EInvalidCast");
}

// Under the address sanitizer, a node or text that is freed too soon, or never, fails this test.
TEST(JSONTree, FreesALoadedTreeAroundItsHeldAndChangedNodes) {
  const std::string longText = "a text too long to be held inside its node";
  auto document = Load(R"({"list":[{"deep":[1,"a loaded text that is long enough"]},2],"o":{"p":{"q":3}}})");
  TQzJSONBase* list = document->FindMember("list")->GetValueObj();
  list->SetAsJSON(R"({"second":[4,5]})");  // Nodes of a second load, in the same tree.
  list->AddValue(jdtString, longText);
  document->FindMember("o")->SetName(longText);
  document->SelectSingleNode("$..q")->SetAsString(longText);
  const Ref<IQzJSONBase> deep = document->SelectSingleNode("$.list[0].deep");
  const Ref<IQzJSONBase> second = document->SelectSingleNode("$.list[2].second");
  const Ref<IQzJSONBase> p = document->SelectSingleNode("$..p");
  document->FindMember(longText)->FreeObject();
  EXPECT_EQ(p->GetAsJSON(), R"({"q": ")" + longText + R"("})");

  document.reset();
  EXPECT_EQ(deep->GetAsJSON(), R"([1, "a loaded text that is long enough"])");
  EXPECT_EQ(second->GetAsJSON(), "[4, 5]");
  EXPECT_EQ(p->GetMemberEx("q")->GetAsString(), longText);
}

// A loaded tree that nothing holds or has changed goes without a walk. Each change here must make it walk instead:
// else, under the address sanitizer, the held node is freed too soon or the memory of a change leaks.
TEST(JSONTree, FreesEveryKindOfChangeToALoadedTree) {
  const std::string longText = "a text too long to be held inside its node";
  const std::function<void(TQzJSONDocument&)> changes[] = {
      [&](TQzJSONDocument& document) { document.FindMember("a")->SetAsString(longText); },
      [&](TQzJSONDocument& document) { document.FindMember("a")->SetAsInteger(7); },
      [&](TQzJSONDocument& document) { document.FindMember("a")->SetName(longText); },
      [&](TQzJSONDocument& document) { document.GetRootValue()->AddMember("new", jdtString, longText); },
      [&](TQzJSONDocument& document) { document.FindMember("b")->CreateValue(jdtArray); },
      [&](TQzJSONDocument& document) { document.FindMember("b")->GetValueObj()->SetAsJSON("[2]"); },
  };
  for (const auto& change : changes) {
    auto document = Load(R"({"a":1,"b":[[1]]})");
    change(*document);
    document.reset();
  }
  auto document = Load(R"({"a":1,"b":[[1]]})");
  const Ref<IQzJSONBase> held = document->SelectSingleNode("$.b[0]");
  document.reset();
  EXPECT_EQ(held->GetAsJSON(), "[1]");
}

// Random edits of loaded trees, among Refs taken and let go: each held node must read the same after its document went,
// and under the address sanitizer nothing may be freed too soon or leak.
TEST(JSONTree, HeldNodesSurviveRandomEditsOfALoadedTree) {
  const std::string longText = "a text too long to be held inside its node";
  const auto nodesOf = [](const TQzJSONDocument* top) {
    std::vector<TQzJSONBase*> nodes;
    if (TQzJSONBase* root = top->GetRootValue()) nodes.push_back(root);
    for (size_t i = 0; i < nodes.size(); ++i) {
      TQzJSONBase* node = nodes[i];
      if (dynamic_cast<TQzJSONMember*>(node)) {
        if (TQzJSONBase* value = node->GetValueObj()) nodes.push_back(value);
      } else if (node->GetJSONType() == jdtObject || node->GetJSONType() == jdtArray) {
        for (int item = 0; item < node->Count(); ++item) nodes.push_back(node->Item(item));
      }
    }
    return nodes;
  };
  std::mt19937 random(2026);
  for (int round = 0; round < 300; ++round) {
    auto document =
        Load(R"({"a":[1,"x",{"b":null,")" + longText + R"(":[true,")" + longText + R"("]}],"c":{"d":[[]]}})");
    std::vector<Ref<IQzJSONBase>> held;
    for (int step = 0; step < 12; ++step) {
      const auto nodes = nodesOf(document.get());
      if (nodes.empty()) break;
      TQzJSONBase* node = nodes[random() % nodes.size()];
      const bool isMember = dynamic_cast<TQzJSONMember*>(node) != nullptr;
      const bool isArray = !isMember && node->GetJSONType() == jdtArray;
      const bool isSimple = dynamic_cast<TQzJSONSimpleType*>(node) != nullptr;
      const std::string text = random() % 2 ? longText : "short";
      switch (random() % 9) {
        case 0: held.push_back(node); break;
        case 1:
          if (!held.empty()) held.erase(held.begin() + static_cast<ptrdiff_t>(random() % held.size()));
          break;
        case 2: node->FreeObject(); break;
        case 3:
          if (isSimple) node->SetAsString(text);
          if (isSimple && random() % 2) node->SetAsInteger(step);
          break;
        case 4:
          if (isMember) node->SetName(text);
          break;
        case 5:
          if (isArray) node->AddValue(jdtString, text);
          break;
        case 6:
          if (isMember || isArray) node->SetAsJSON(R"({"e":[2,")" + text + R"("]})");
          break;
        case 7:
          if (node->GetJSONType() == jdtObject || isArray) node->DestroyObjects();
          break;
        case 8: held.push_back(node->CreateNodeList("$..*").get()); break;
      }
    }
    std::vector<std::string> before;
    for (const auto& node : held) before.push_back(node->GetAsJSON());
    if (random() % 2) {
      const auto half = static_cast<ptrdiff_t>(held.size() / 2);
      held.erase(held.begin(), held.begin() + half);
      before.erase(before.begin(), before.begin() + half);
    }
    document.reset();
    ASSERT_EQ(held.size(), before.size());
    for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i]->GetAsJSON(), before[i]) << round;
  }
}

// Held nodes are used and let go on other threads after their document went, and the last one frees the tree's memory
// there. Under the thread and address sanitizers a race, a node freed too soon or memory that a thread keeps past its
// end fails this test.
TEST(JSONTree, KeepsHeldNodesForOtherThreads) {
  std::string json = "[";
  for (int i = 0; i < 3000; ++i)
    json += R"({"name":"a text too long to be held inside its node","n":)" + std::to_string(i) + "},";
  json += "0]";
  std::vector<std::thread> threads;
  for (int round = 0; round < 3; ++round) {
    auto document = Load(json);
    // A Ref taken and let go on another thread while the document stays, which must not keep its tree.
    TQzJSONBase* const lent = document->GetRootValue()->Item(round);
    std::thread([round, lent] { EXPECT_EQ(Ref<IQzJSONBase>(lent)->GetMemberEx("n")->GetAsInteger(), round); }).join();
    Ref<IQzJSONBase> item = document->GetRootValue()->Item(round);
    Ref<IQzJSONBase> name = document->SelectSingleNode("$[2999].name");
    document.reset();
    threads.emplace_back([round, item = std::move(item), name = std::move(name)]() mutable {
      EXPECT_EQ(item->GetMemberEx("n")->GetAsInteger(), round);
      EXPECT_EQ(name->GetAsString(), "a text too long to be held inside its node");
      item.reset();
      name.reset();
      Load(R"([{"a":"another text too long to be held inside its node"}])");
    });
  }
  for (auto& thread : threads) thread.join();
}

// A Ref taken here while another thread lets go of the last one must still keep the node when its document goes:
// under the address sanitizer, a tree freed around it fails this test, though only when the two meet.
TEST(JSONTree, KeepsANodeReferencedWhileAnotherThreadLetsGo) {
  for (int round = 0; round < 2000; ++round) {
    auto document = Load(R"({"a":[1,2]})");
    TQzJSONBase* const node = document->FindMember("a")->GetValueObj();
    std::atomic<int> ready = 0;
    std::thread other([&ready, lent = Ref<IQzJSONBase>(node)]() mutable {
      for (++ready; ready < 2;) {
      }
      lent.reset();
    });
    for (++ready; ready < 2;) {
    }
    const Ref<IQzJSONBase> kept = node;
    other.join();
    document.reset();
    ASSERT_EQ(kept->GetAsJSON(), "[1, 2]");
  }
}

// A node taken out of its tree while held is another thread's to let go, while this one frees the tree: the node must
// keep its memory until its own release is done. Under the thread and address sanitizers a tree freed under it fails
// this test, though only when the two meet.
TEST(JSONTree, KeepsARemovedNodeUntilItsReleaseEndsOnAnotherThread) {
  const std::string json = R"({"a":[1,{"b":"a text too long to be held inside its node"}],"c":2})";
  for (int round = 0; round < 2000; ++round) {
    auto document = Load(json);
    TQzJSONBase* const node = document->FindMember("a")->GetValueObj();
    Ref<IQzJSONBase> lent = node;
    // Removed, or replaced by another load.
    round % 2 ? node->FreeObject() : document->FindMember("a")->SetAsJSON("[0]");
    std::atomic<int> ready = 0;
    std::thread other([&ready, lent = std::move(lent)]() mutable {
      for (++ready; ready < 2;) {
      }
      lent.reset();
    });
    for (++ready; ready < 2;) {
    }
    document.reset();
    other.join();
  }
}

// A member of a load keeps a simple value as its text until the value's node is asked for: every kind must read and
// be written the same before and after, and the node, once made, must be the member's for good, also past its document.
TEST(JSONTree, MakesAMembersLoadedValueOnlyWhenAskedFor) {
  const std::string longText = "a text too long to be held inside its node";
  struct Case {
    std::string Json;
    TQzJSONDataType Type;
    std::string Text;
  };
  const Case cases[] = {
      {R"("")", jdtString, ""},
      {R"("short")", jdtString, "short"},
      {R"("tab\there")", jdtString, "tab\there"},
      {'"' + longText + '"', jdtString, longText},
      {"-12.5E+10", jdtNumber, "-12.5E+10"},
      {"123456789012345678", jdtNumber, "123456789012345678"},
      {"true", jdtBoolean, "true"},
      {"null", jdtNull, "null"},
  };
  for (const Case& c : cases) {
    auto document = Load(R"({"m":)" + c.Json + R"(,"n":)" + c.Json + R"(,"o":[)" + c.Json + "]}");
    const std::string json = R"({"m": )" + c.Json + R"(, "n": )" + c.Json + R"(, "o": [)" + c.Json + "]}";
    ASSERT_EQ(document->GetAsJSON(), json) << c.Json;
    TQzJSONMember* const member = document->FindMember("m");
    TQzJSONBase* const value = member->GetValueObj();
    ASSERT_TRUE(value) << c.Json;
    EXPECT_EQ(member->GetValueObj(), value) << c.Json;
    EXPECT_EQ(value->GetOwner(), member) << c.Json;
    EXPECT_EQ(value->GetJSONType(), c.Type) << c.Json;
    EXPECT_EQ(value->GetAsString(), c.Text) << c.Json;
    EXPECT_EQ(document->FindMember("n")->GetAsVariant(), document->SelectSingleNode("$.o[0]")->GetAsVariant());
    EXPECT_EQ(document->GetAsJSON(), json) << c.Json;

    const Ref<IQzJSONBase> held = value;
    document->FindMember("n")->CreateValue(jdtArray);
    EXPECT_EQ(document->FindMember("n")->GetAsJSON(), R"("n": [])") << c.Json;
    document.reset();
    EXPECT_EQ(held->GetAsJSON(), c.Json) << c.Json;
  }
}

// Reading makes nodes, so threads that read one tree at once may each make a member's: one must stand, the same for
// all, whatever the value (a text in the word, packed, or in the arena), and the arena must take their nodes at once.
// Half the threads read backwards, so that they meet in the middle. Under the thread sanitizer a race fails this test;
// under the address sanitizer a node that goes too soon or never.
TEST(JSONTree, LetsThreadsReadOneTreeAtOnce) {
  constexpr int Members = 3000, Threads = 6;
  const auto text = [](int i) {
    switch (i % 4) {
      case 0: return std::to_string(i);
      case 1: return "-1234567890" + std::to_string(i);
      case 2: return "t" + std::to_string(i);
      default: return "a text too long for the word " + std::to_string(i);
    }
  };
  std::string json = "{";
  for (int i = 0; i < Members; ++i) {
    const bool number = i % 4 < 2;
    json += R"("m)" + std::to_string(i) + R"(":)" + (number ? text(i) : '"' + text(i) + '"') + ',';
  }
  json.back() = '}';
  const auto document = Load(json);
  const TQzJSONBase* const object = document->GetRootValue();
  std::vector<std::vector<TQzJSONBase*>> seen(Threads, std::vector<TQzJSONBase*>(Members));
  std::atomic<int> ready = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      for (++ready; ready < Threads;) {
      }
      for (int n = 0; n < Members; ++n) {
        const int i = t % 2 ? Members - 1 - n : n;
        seen[t][i] = object->Item(i)->GetValueObj();
        EXPECT_EQ(seen[t][i]->GetAsString(), text(i));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 1; t < Threads; ++t) EXPECT_EQ(seen[t], seen[0]) << t;
}

// Parts of one load that two threads hold make their values' nodes at once, in memory that the parts share. Under the
// thread sanitizer a race fails this test; under the address sanitizer a node freed too soon, or never.
TEST(JSONTree, MakesTheValuesOfPartsOfOneLoadOnTwoThreads) {
  std::string json = "{";
  for (const char* part : {"a", "b"}) {
    json += '"' + std::string(part) + R"(":{)";
    for (int i = 0; i < 2000; ++i) json += R"("m)" + std::to_string(i) + R"(":)" + std::to_string(i) + ',';
    json += R"("last":"a text too long to be held inside its node"},)";
  }
  json.back() = '}';
  auto document = Load(json);
  std::vector<Ref<IQzJSONBase>> parts = {document->FindMember("a")->GetValue(), document->FindMember("b")->GetValue()};
  document.reset();
  std::vector<std::thread> threads;
  for (Ref<IQzJSONBase>& part : parts) {
    threads.emplace_back([part = std::move(part)] {
      auto* object = dynamic_cast<TQzJSONObject*>(part->Implementor());
      for (int i = 0; i < 2000; ++i) EXPECT_EQ(object->Item(i)->GetValueObj()->GetAsInteger(), i);
    });
  }
  for (auto& thread : threads) thread.join();
}

// A list of entries keeps its count beside its address until the count reaches 65535, and before the entries from
// there on: lists loaded, grown and cut across that mark must keep every entry.
TEST(JSONTree, KeepsEveryEntryOfLongLists) {
  constexpr int mark = 65535;
  std::string json = "[";
  for (int i = 0; i < mark + 1; ++i) json += std::to_string(i) + ',';
  json.back() = ']';
  const auto document = Load(R"({"list":)" + json + R"(,"object":{"a":1}})");
  TQzJSONBase* const list = document->FindMember("list")->GetValueObj();
  ASSERT_EQ(list->Count(), mark + 1);
  EXPECT_EQ(list->Item(mark)->GetAsInteger(), mark);
  for (const int count : {mark, mark - 1}) {
    list->DeleteValue(list->Count() - 1);
    ASSERT_EQ(list->Count(), count);
    EXPECT_EQ(list->Item(count - 1)->GetAsInteger(), count - 1);
  }
  list->AddValue(jdtNumber, "7");
  list->AddValue(jdtNumber, "8");
  ASSERT_EQ(list->Count(), mark + 1);
  EXPECT_EQ(list->Item(mark)->GetAsInteger(), 8);

  TQzJSONArray grown;
  for (int i = 0; i < mark + 3; ++i) grown.AddValue(i);
  grown.DeleteValue(0);
  grown.Compact();
  ASSERT_EQ(grown.Count(), mark + 2);
  EXPECT_EQ(grown.Item(0)->GetAsInteger(), 1);
  EXPECT_EQ(grown.Item(mark + 1)->GetAsInteger(), mark + 2);
  EXPECT_EQ(document->SelectSingleNode("$.object.a")->GetAsInteger(), 1);
}

// Long texts lie in the load's own memory, which grows chunk by chunk: one larger than the next chunk must still fit.
TEST(JSONDocument, KeepsLongNamesAndTextsWhole) {
  // 127 and 128 bytes are where a text's size stops fitting in one byte in front of it.
  for (const size_t size : {16, 127, 128, 5000, 9000, 10'240, 16'370, 40'000}) {
    const std::string name(size, 'n'), text(size, 't');
    const auto document = Load(R"({")" + name + R"(":[")" + text + R"(", ")" + text + R"("]})");
    const TQzJSONMember* member = document->FindMember(name);
    ASSERT_TRUE(member) << size;
    EXPECT_EQ(member->GetValueObj()->Item(0)->GetAsString(), text) << size;
    EXPECT_EQ(member->GetValueObj()->Item(1)->GetAsString(), text) << size;
    const std::string other(size, 'o');
    member->GetValueObj()->Item(1)->SetAsString(other);
    EXPECT_EQ(member->GetValueObj()->Item(1)->GetAsString(), other) << size;
    EXPECT_EQ(member->GetValueObj()->Item(0)->GetAsString(), text) << size;
  }
}

// A number of up to 15 characters is held packed, eight digits at a time from both ends, and unpacked to be read: every
// character must come back, as a number and as a string, loaded or set.
TEST(JSONDocument, KeepsNumbersCharacterForCharacter) {
  std::vector<std::string> numbers = {"0", "-0", "1.50", "1e3", "-12.5E+10", "-0.000001", "1.7976931348623157e308"};
  std::vector<std::string> texts = {"00000000", "1.2.3.4.5.6.7.8", "--------", "+12345678", "EEEEEEEEEEEEEEE"};
  for (size_t size = 1; size <= 17; ++size) {
    const std::string digits = std::string("98765432101234567").substr(0, size);
    numbers.insert(numbers.end(), {digits, "-" + digits});
    for (size_t at = 1; at < size; ++at) {
      for (const char symbol : {'.', 'e'}) numbers.push_back(digits.substr(0, at) + symbol + digits.substr(at));
      texts.push_back(digits.substr(0, at) + 'x' + digits.substr(at));
    }
  }
  texts.insert(texts.end(), numbers.begin(), numbers.end());
  for (const std::string& number : numbers) {
    const auto document = Load("[" + number + "]");
    EXPECT_EQ(document->GetAsJSON(), "[" + number + "]");
    EXPECT_EQ(document->Item(0)->GetAsString(), number);
  }
  for (const std::string& text : texts) {
    const auto document = Load("[\"" + text + "\"]");
    EXPECT_EQ(document->GetAsJSON(), "[\"" + text + "\"]");
    EXPECT_EQ(document->Item(0)->GetAsVariant(), Variant(text));
    TQzJSONSimpleType value;
    value.SetText(jdtNumber, text);
    EXPECT_EQ(value.GetAsString(), text);
  }
  EXPECT_EQ(Load("[123456789012345]")->Item(0)->GetAsLargeInt(), 123456789012345);
  EXPECT_EQ(Load("[-12.5E+10]")->Item(0)->GetAsDouble(), -12.5E+10);
}

// Whole numbers that a node holds in its word, up to 7 characters as they are and up to 15 packed, take a shorter way
// to a double: each text must read as the general conversion reads it, to the bit, at the edges of both forms too.
TEST(JSONDocument, ReadsEveryNumberAsItsTextConverts) {
  // clang-format off
  const std::string numbers[] = {
      "0", "-0", "007", "-12", "9999999", "-999999", "12345678", "-1234567", "-00000000", "909090909090909",
      "-99999999999999", "-999999999999999", "1234567890123456", "9007199254740993", "18446744073709551616", "1.5",
      "-12.5E+10", "12345e78", "1e400"};
  const std::string texts[] = {
      "", "-", "--1", "+5", " 12", "12 ", "12a", "1-2", "1234567-", "12-34567", "--123456", "+1234567", "1.2.", "x",
      "true", "0x10"};
  // clang-format on
  const auto bits = [](double value) { return std::bit_cast<uint64_t>(value); };
  for (const std::string& number : numbers) {
    EXPECT_EQ(bits(Load("[" + number + "]")->Item(0)->GetAsDouble()), bits(QzVarToDouble(number, 0, false))) << number;
  }
  for (const std::string& text : std::views::join(std::array<std::span<const std::string>, 2>{numbers, texts})) {
    TQzJSONSimpleType value;
    value.SetText(jdtNumber, text);
    EXPECT_EQ(bits(value.GetAsDouble()), bits(QzVarToDouble(text, 0, false))) << text;
  }
}

// Every getter of a value that holds text gives what the general conversion gives for that text, to the bit, however
// the node keeps it (in its word as it is or packed, or behind it) and however it came: loaded as a number or a
// string, read through its member, sent in a form or set by a caller. Random texts of number characters reach the
// corners of each way.
TEST(JSONDocument, ReadsEveryTextThroughEveryGetterAsItConverts) {
  std::mt19937 random(29);
  const std::string_view alphabet = "0000000001111122223456789---++..eeEEx ";
  std::vector<std::string> texts = {"-0",
                                    "0e5",
                                    "-0e-0",
                                    "1E400",
                                    "-1e400",
                                    "1e-400",
                                    "9007199254740993",
                                    "-9007199254740993",
                                    "123456789012345678901234567890",
                                    "2147483648",
                                    "0x1F"};
  for (int i = 0; i < 4000; ++i) {
    std::string text(std::uniform_int_distribution<size_t>(0, 18)(random), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    texts.push_back(std::move(text));
  }
  const auto bits = [](double value) { return std::bit_cast<uint64_t>(value); };
  const auto check = [&](const TQzJSONBase& node, const std::string& text, const std::string& how) {
    const Variant expected = text;
    EXPECT_EQ(node.GetAsString(), text) << how;
    EXPECT_EQ(bits(node.GetAsDouble()), bits(QzVarToDouble(expected, 0, false))) << how;
    EXPECT_EQ(node.GetAsInteger(), QzVarToInt(expected, 0, false)) << how;
    EXPECT_EQ(node.GetAsLargeInt(), QzVarToInt64(expected, 0, false)) << how;
    EXPECT_EQ(node.GetAsBoolean(), QzVarToBool(expected, false, false)) << how;
    EXPECT_TRUE(node.GetAsVariant() == expected) << how;
  };
  for (const std::string& text : texts) {
    TQzJSONSimpleType set;
    set.SetText(jdtNumber, text);
    check(set, text, "set " + text);
    const auto strings = Load(R"({"m":")" + text + R"(","a":[")" + text + R"("]})");
    check(*strings->FindMember("m"), text, "string member " + text);
    check(*strings->FindMember("a")->GetValueObj()->Item(0), text, "string item " + text);
    // Only those the reader takes for numbers, as far as it takes them.
    Ref<TQzJSONDocument> numbers;
    try {
      numbers = Load(R"({"m":)" + text + R"(,"a":[)" + text + "]}");
    } catch (const Exception&) {
    }
    if (numbers) {
      const std::string number = numbers->FindMember("m")->GetAsString();
      check(*numbers->FindMember("m"), number, "number member " + text);
      check(*numbers->FindMember("a")->GetValueObj()->Item(0), number, "number item " + text);
    }
    TMemoryStream form("m=" + text);
    const auto sent = TQzJSONDocument::CreateFromStream(form, cpUTF8, true);
    check(*sent->FindMember("m"), sent->FindMember("m")->GetAsString(), "form " + text);
  }
}

// Short texts are copied and searched for escapes a word at a time, from both ends: every byte must count once.
TEST(JSONDocument, KeepsShortNamesAndTextsWholeWithAnEscapeAnywhere) {
  for (size_t size = 0; size <= 18; ++size) {
    const std::string plain = std::string("abcdefghijklmnopqr").substr(0, size);
    for (size_t at = 0; at <= size; ++at) {
      const std::string escaped = plain.substr(0, at) + "\\t" + plain.substr(at);
      const std::string unescaped = plain.substr(0, at) + "\t" + plain.substr(at);
      const auto document =
          Load(R"({")" + plain + R"(":")" + escaped + R"(",")" + escaped + R"(":")" + plain + R"("})");
      ASSERT_TRUE(document->FindMember(plain)) << size << " " << at;
      EXPECT_EQ(document->FindMember(plain)->GetAsString(), unescaped) << size << " " << at;
      ASSERT_TRUE(document->FindMember(unescaped)) << size << " " << at;
      EXPECT_EQ(document->FindMember(unescaped)->GetAsString(), plain) << size << " " << at;
    }
  }
}

// A reader reads a buffer's bytes where they lie. Under the address sanitizer, a word read past the end of a text that
// ends the buffer, whole or cut off, fails this test.
TEST(JSONDocument, ReadsNothingPastTheEndOfItsBytes) {
  for (size_t size = 0; size <= 16; ++size) {
    const std::string plain = std::string("abcdefghijklmnop").substr(0, size);
    std::vector<std::string> texts = {plain, std::string(size, '1')};
    if (size >= 2) texts.push_back(plain.substr(0, size - 2) + R"(\t)");
    for (const std::string& text : texts) {
      for (const std::string& json : {"[\"" + text + "\"", "[\"" + text + "\"]", "{\"" + text + "\"",
                                      "{\"" + text + "\":\"" + text + "\"", "[" + text, "[\"" + text}) {
        const auto bytes = std::make_unique<uint8_t[]>(json.size());
        std::copy(json.begin(), json.end(), bytes.get());
        const auto document = TQzJSONDocument::Create();
        TQzJSONReader reader;
        const auto builder = MakeRef<TQzJSONHandler>(&reader, document.get());
        reader.SetContentHandler(builder);
        reader.SetErrorHandler(builder);
        try {
          reader.ParseBuffer(ByteSpan(bytes.get(), json.size()), cpUTF8);
        } catch (const Exception&) {
        }
        if (json.ends_with(']')) {
          EXPECT_EQ(document->Item(0)->GetAsString(), QzJSONtoStr(text, jdtString)) << json;
        }
      }
    }
  }
}

TEST(JSONDocument, KeepsWhatALoadBuiltBeforeItFailed) {
  const struct {
    const char* Json;
    const char* Kept;
  } cases[] = {{R"(["\u0,1f"])", "[null]"},
               {R"({"a":1,"b":"\u12g4"})", R"({"a": 1, "b": null})"},
               {R"([true,"abc)", "[true]"},
               {R"({"a":"abc)", R"({"a": null})"},
               {R"([1,{"a":[2,"x)", R"([1, {"a": [2]}])"}};
  for (const auto& [json, kept] : cases) {
    const auto document = TQzJSONDocument::Create();
    EXPECT_ANY_THROW(document->SetAsJSON(json)) << json;
    EXPECT_EQ(document->GetAsJSON(), kept) << json;
  }
}

TEST(JSONDocument, KeepsEachUnescapedNameAndValueApart) {
  const std::string json = R"({"a\tb": "a text long enough for the heap, with \"quotes\"", "c\n": ["x\\y", "\u00e9"]})";
  const auto document = Load(json);
  EXPECT_EQ(document->GetAsJSON(),
            R"({"a\tb": "a text long enough for the heap, with \"quotes\"", "c\n": ["x\\y", "é"]})");
  // Names are decoded, as values are, so that they are found and written as they were meant.
  EXPECT_EQ(document->GetRootValue()->Item(0)->GetName(), "a\tb");
  EXPECT_NE(document->FindMember("c\n"), nullptr);
}

// A load keeps each name once, for all its members of that name: a rename, names that the load files in one place (as
// it does those of one size and the same first and last eight bytes), and a member that outlives its document must each
// keep their own.
TEST(JSONDocument, KeepsEachMembersNameWhileALoadSharesThem) {
  const std::string names[] = {"",
                               "a",
                               "abc",
                               "abcd",
                               "abcdefg",
                               "abcdefgh",
                               "abcdefgh1",
                               "abcdefgh2",
                               "tail_abcd",
                               "tail_abce",
                               "abcdefgh-1-abcdefgh",
                               "abcdefgh-2-abcdefgh",
                               "\0\xC3\xA9\0"s,
                               "\0\xC3\xA9\1"s,
                               "a name longer than sixteen bytes"};
  std::string json = "[";
  for (int round = 0; round < 3; ++round) {
    for (const std::string& name : names) json += R"({")" + QzStrToJSON(name) + R"(":")" + QzStrToJSON(name) + R"("},)";
  }
  json.back() = ']';
  auto document = Load(json);
  const TQzJSONBase* items = document->GetRootValue();
  items->Item(1)->Item(0)->SetName("renamed");
  const Ref<IQzJSONMember> held = items->Item(2)->FindMemberIntf("abc");
  for (int i = 0; i < items->Count(); ++i) {
    const TQzJSONBase* member = items->Item(i)->Item(0);
    EXPECT_EQ(member->GetName(), i == 1 ? "renamed" : member->GetAsString()) << i;
  }
  document.reset();
  EXPECT_EQ(held->GetName(), "abc");
}

TEST(JSONDocument, WritesWhatAStandardParserReadsAsTheSameValue) {
  std::string json = R"({"":[-0,1E+400,12345678901234567890123,{"\"\\":[]}],"\u00e9\ud83d\ude00":"é😀\u0000)";
  for (int code = 8; code < 0x2100; ++code) json += Format("\\u%04x", code);
  const test::ScratchFolder folder;
  WriteFile(folder / "in.json", json += "\"}");
  WriteFile(folder / "compact.json", Load(json)->GetAsJSON());
  WriteFile(folder / "formatted.json", Load(json)->GetFormattedJSON());
  WriteFile(folder / "reloaded.json", Load("\t\r\n " + Load(json)->GetFormattedJSON())->GetAsJSON());
  const std::string script =
      "import json; a, b, c, d = (json.load(open(n + '.json', 'rb')) for n in ('in', 'compact', 'formatted', "
      "'reloaded')); print(a == b == c == d)";
  EXPECT_EQ(test::RunCommand(Format("cd '%s' && python3 -c \"%s\"", folder.Path(), script)).Output, "True\n");
}

}  // namespace
}  // namespace qz
