/*
 * Checks what the deserializers make of JSON and XML: names, ranges, number formats, choice of
 * class, ownership, nesting, arrays, forms and attributes. Most tests use Read, which wraps a
 * fragment in a record with the one member V; its last argument is what V holds beforehand, so
 * that a member left alone can be told from one that was reset. Tests of whole documents, or of
 * what a failed read leaves behind, call QzDeserialize on an object of their own. Many
 * expectations hold the full text of an exception, so rewording a message in the library changes
 * results here.
 */
#include "Fixture.h"
#include "Platform/rtl/Text.h"
#include "xml/uQzXMLSerializer.h"
#include "xml/uQzXMLUtils.h"

namespace qz::model {
namespace {

using Ints = std::vector<int>;
using Strings = std::vector<std::string>;
using Item = std::unique_ptr<TItem>;

// Names of every length that the comparison of names treats in its own way, with the bytes that border the letters.
struct TNames {
  int A = 0, Ab = 0, Long = 0, Longest = 0, Odd = 0, Wide = 0;
};
void Describe(Type<TNames>& t) {
  // In bytes the names are 1, 4, 9, 24, 5 and 8 long; the two letters beyond ASCII in the last one
  // take two bytes each.
  t.Name("Shop.TNames").Field<&TNames::A>("X").Field<&TNames::Ab>("Ab@[").Field<&TNames::Long>("QuantityB");
  t.Field<&TNames::Longest>("TheQuantityOfAllTheItems").Field<&TNames::Odd>("Z@Z[Z").Field<&TNames::Wide>("GrößeX");
}

TEST(Reading, MemberNamesIgnoreTheCaseOfLettersAlone) {
  const auto all = [](const TNames& n) { return std::tuple(n.A, n.Ab, n.Long, n.Longest, n.Odd, n.Wide); };
  EXPECT_EQ(
      all(Read<TNames>(sfJSON, R"({"x":1,"aB@[":2,"QUANTITYb":3,"thequantityofalltheitems":4,"z@z[z":5,"GRößEx":6})")),
      std::tuple(1, 2, 3, 4, 5, 6));
  // An XML name can hold neither @ nor [, so the members with these are left out here and stay 0,
  // as does Longest, which the input omits.
  EXPECT_EQ(all(Read<TNames>(sfXML, "<x>1</x><QUANTITYb>3</QUANTITYb><GRößEx>6</GRößEx>")),
            std::tuple(1, 0, 3, 0, 0, 6));
  // Each differs from a name above in a byte just outside the letters, or in a letter beyond ASCII.
  for (const char* name : {"ab`{", "z`z{z", "Z@Z[Y", "thequantityofalltheitemz", "quantityc", "grÖßex"}) {
    // Folding case by setting bit 0x20 in every byte would accept wrong names: it turns @ (0x40)
    // into the backquote (0x60), [ (0x5B) into the opening brace (0x7B), and the second byte of
    // the capital umlaut (0x96) into that of the small one (0xB6). The other names differ in their
    // last letter alone, so a comparison that stops early would show.
    EXPECT_THROW(Read<TNames>(sfJSON, Format(R"({"%s":1})", name)), EQzSerializeException) << name;
  }
  for (const char* name : {"thequantityofalltheitemz", "quantityc", "grÖßex"}) {
    EXPECT_THROW(Read<TNames>(sfXML, Format("<%s>1</%s>", name, name)), EQzSerializeException) << name;
  }
}

TEST(Reading, AValueOutsideTheMembersRangeRaises) {
  for (const auto format : {sfJSON, sfXML}) {
    EXPECT_THROW(Read<uint8_t>(format, "256"), ERangeError);
    EXPECT_THROW(Read<int16_t>(format, "-32769"), ERangeError);
    EXPECT_RAISES(Read<int8_t>(format, "128"), "ERangeError: 128 is not a value of ShortInt");
    EXPECT_RAISES(Read<uint16_t>(format, "-1"), "ERangeError: -1 is not a value of Word");
    // Small integers that fit are stored at once: their very ends must still read, and one beyond either raise.
    const auto edges = [format]<class T>(T, std::string_view name) {
      // Held as int64_t, so that one below and one above do not wrap around. For int8_t the four
      // numbers tried are -128, 127, -129 and 128. The parameter of type T serves only to deduce
      // T.
      const int64_t lowest = std::numeric_limits<T>::min(), highest = std::numeric_limits<T>::max();
      EXPECT_EQ(Read<T>(format, IntToStr(lowest)), lowest) << name;
      EXPECT_EQ(Read<T>(format, IntToStr(highest)), highest) << name;
      for (const int64_t beyond : {lowest - 1, highest + 1}) {
        EXPECT_RAISES(Read<T>(format, IntToStr(beyond)), Format("ERangeError: %d is not a value of %s", beyond, name));
      }
    };
    edges(int8_t{}, "ShortInt");
    edges(uint8_t{}, "Byte");
    edges(int16_t{}, "SmallInt");
    edges(uint16_t{}, "Word");
    EXPECT_THROW(Read<uint32_t>(format, "-1"), ERangeError);
    // For int and uint64_t the failure is an EConvertError, while the smaller integers and
    // uint32_t raise ERangeError; code that catches just one of them misses the other.
    EXPECT_THROW(Read<int>(format, "2147483648"), EConvertError);
    EXPECT_THROW(Read<uint64_t>(format, "-1"), EConvertError);
    // The largest float is about 3.4e38, so this number fits a double but not the member.
    EXPECT_THROW(Read<float>(format, "1e39"), ERangeError);
    EXPECT_THROW(Read<TColor>(format, "2"), ERangeError);
    // As a mask, 4 is bit 2 alone, and no color has the ordinal 2.
    EXPECT_THROW(Read<Set<TColor>>(format, "4"), ERangeError);
    EXPECT_THROW(Read<TXsUnsignedByte>(format, "300"), ERangeError);

    // The limit belongs to the value that Read starts from. The reader has to assign into that
    // object: replacing it with a new TXsInt would lose the limit, and 11 would pass. The last
    // check confirms that the limit is still there after a successful read.
    TXsInt small = 1;
    small.Restrictions.MaxInclusive = 10;
    EXPECT_THROW(Read(format, "11", small), EArgumentOutOfRangeException);
    EXPECT_FALSE(Read(format, "10", small).Restrictions.MaxInclusive.IsNull());
  }
  // A fixed array cannot grow, so a third element raises instead of being dropped.
  EXPECT_THROW((Read<std::array<int, 2>>(sfJSON, "[1,2,3]")), ERangeError);
  EXPECT_THROW(Read<int>(sfJSON, R"({"v":1})"), Exception);
  EXPECT_THROW(Read<Ints>(sfJSON, "[[1]]"), Exception);
}

// Plain digits are read without the general conversions, which must not show: the same value to the bit, and a
// failure where they fail.
TEST(Reading, NumbersReadAsTheGeneralConversionsReadThem) {
  // Turns a result or an EConvertError into text, so that two readers can be compared even where
  // both must fail. Any other exception escapes and fails the test.
  const auto outcome = [](auto read) -> std::string {
    try {
      return IntToStr(read());
    } catch (const EConvertError&) {
      return "fails";
    }
  };
  // Compares doubles by their bits, since == would take -0 and 0 for the same.
  const auto bits = [](double value) { return std::bit_cast<int64_t>(value); };
  // Several texts sit at a limit: 2147483647 is the last int and 2147483648 the first number
  // beyond it. 9007199254740993 is 2^53 + 1, which no double can hold, so both ways of reading
  // must round it alike.
  const char* texts[] = {"0",
                         "-0",
                         "007",
                         "-17531.25",
                         "921.375",
                         "0.1",
                         "-0.000000000000001",
                         "123456789012345",
                         "12345678901234.5",
                         "1234567890123456",
                         "9007199254740993",
                         "2147483647",
                         "2147483648",
                         "-2147483648",
                         "999999999999999999",
                         "9223372036854775807",
                         "-9223372036854775808",
                         "1.",
                         ".5",
                         "1e5",
                         "+5",
                         "1.2.3",
                         "-",
                         "--1",
                         " 5",
                         ""};
  for (const std::string_view text : texts) {
    for (const auto format : {sfJSON, sfXML}) {
      // JSON's reader passes on only what may be a number.
      if (format == sfJSON && (text.empty() || text.find(' ') != text.npos)) continue;
      // The data is itself a record with a member V, and Read puts it inside another V; hence the
      // type TOne<int> and the .V on the result.
      const std::string data = format == sfJSON ? Format(R"({"V":%s})", text) : Format("<V>%s</V>", text);
      EXPECT_EQ(outcome([&] { return Read<TOne<int>>(format, data).V; }), outcome([&] { return QzXMLToInt(text); }))
          << text;
      EXPECT_EQ(outcome([&] { return Read<TOne<int64_t>>(format, data).V; }),
                outcome([&] { return QzXMLToInt64(text); }))
          << text;
      EXPECT_EQ(outcome([&] { return bits(Read<TOne<double>>(format, data).V); }),
                outcome([&] { return bits(QzXMLToDouble(text)); }))
          << text;
    }
  }
}

struct TNamed {
  std::string ClassName;
  int N = 0;
};
void Describe(Type<TNamed>& t) { t.Name("Shop.TNamed").Field<&TNamed::ClassName>("ClassName").Field<&TNamed::N>("N"); }

// Whatever stands under them, unless the type has a member of that name.
TEST(ReadingJSON, QuietNamesArePassedOver) {
  // TNamed has a ClassName of its own, so the value goes there and does not count as the name of a
  // class. The array under owner is skipped with all that it holds.
  const auto named = Read<TNamed>(sfJSON, R"({"className":"a","type":"b","owner":[1,{"x":2}],"n":1})");
  EXPECT_EQ(std::tie(named.ClassName, named.N), std::tuple("a", 1));
  const auto point = Read<TPoint>(sfJSON, R"({"type":{"a":1},"x":1,"CLASSNAME":"x","owner":"o","parent":null,"y":2})");
  EXPECT_EQ(std::tie(point.X, point.Y), std::tuple(1, 2));
  // Only the whole name is quiet: types, one letter longer than type, is an unknown member and
  // raises.
  EXPECT_THROW(Read<TPoint>(sfJSON, R"({"types":1})"), EQzSerializeException);
}

// A record that only its owner can make.
struct TFixed {
  // With no default constructor, a reader cannot make a second TFixed and assign it; it can only
  // write to the members of the one it is given.
  explicit TFixed(int id) : Id(id) {}
  int Id, Count = 0;
};
void Describe(Type<TFixed>& t) { t.Name("Shop.TFixed").Field<&TFixed::Id>("Id").Field<&TFixed::Count>("Count"); }

TEST(Reading, ARecordThatCannotBeMadeIsFilledInPlace) {
  for (const auto& [format, text] :
       {std::pair{sfJSON, R"({"Id":2,"Count":3})"}, std::pair{sfXML, "<TFixed><Id>2</Id><Count>3</Count></TFixed>"}}) {
    TFixed fixed(1);
    QzDeserialize(format, fixed, text);
    EXPECT_EQ(std::tie(fixed.Id, fixed.Count), std::tuple(2, 3)) << text;
  }
}

TEST(Reading, EnumerationsAndSetsComeInManyForms) {
  // The ordinal, the name without its prefix, and the full name in other case all mean clGreen. In
  // the object form asInt decides: the name says Red, yet ordinal 1 gives clGreen.
  for (const char* json : {"1", R"("Green")", R"("CLGREEN")", R"({"asString":"Red","asInt":1})"}) {
    EXPECT_EQ(Read<TColor>(sfJSON, json), TColor::clGreen) << json;
  }
  // As a number the set is a mask: clRed is bit 0 and clGreen bit 1, so 1 + 2 = 3. Brackets are
  // optional, and names may carry the prefix or not.
  for (const char* xml : {"3", "[Red,Green]", "clRed, Green"})
    EXPECT_EQ(Read<Set<TColor>>(sfXML, xml).Mask(), 3u) << xml;
  EXPECT_RAISES(Read<TColor>(sfXML, "Pink"), "EAssertionFailed: Failed to get the EnumValue for Pink");
  EXPECT_RAISES(Read<TColor>(sfJSON, R"({"value":1})"),
                R"(Exception: "The JSON Enum Deserializer expected "asString" or "asInt", but the member "value" was )"
                "deserialized instead!");
}

// Each member is closed or open in a different way. Secret is private, and input that names it
// raises as for an unknown name. Hidden has a name hint without a name, Skipped is marked as not
// serialized and Total has no setter: all three are passed over in silence. Item has no setter
// either, but its getter returns a reference, so the object behind it is filled.
struct TAccount : TObject {
  int GetTotal() const { return 5; }
  TItem& GetItem() { return Part; }

  int Secret = 0, Open = 0;
  TPoint Hidden;
  TItem Part;
  QZ_CLASS(TAccount) {
    using T = TAccount;
    t.Name("Bank.TAccount").Field<&T::Secret>("Secret", mvPrivate).Field<&T::Open>("Open");
    t.Property<&T::Hidden>("Hidden", SerializerHint(shoName)).Property<&T::GetTotal>("Total");
    t.Field<&T::Hidden>("Skipped", SerializerHint(shoDoNotSerialize)).Property<&T::GetItem>("Item");
  }
};

TEST(Reading, InputReachesOnlyWhatIsOpenToIt) {
  const std::pair<TQzSerializeFormat, const char*> inputs[] = {
      {sfJSON, R"({"hidden":{"x":1,"open":9},"skipped":[{"open":9},[2]],"total":6,"type":{"open":9},)"
               R"("\u0069tem":{"name":"a"},"open":1})"},
      {sfXML,
       "<r><Hidden><X>1</X></Hidden><Skipped>1</Skipped><Total>6</Total><Type><Open>9</Open></Type>"
       "<Item><Name>a</Name></Item><Open>1</Open></r>"}};
  for (const auto& [format, text] : inputs) {
    TAccount account;
    QzDeserialize(format, account, text);
    // Open stands last in both inputs, so it is reached only if everything closed before it was
    // skipped to its very end. The JSON input also spells the i of item as an escape, so names
    // must be decoded before they are compared.
    EXPECT_EQ(account.Open, 1);
    EXPECT_EQ(account.Hidden, TPoint());
    EXPECT_EQ(account.Part.Name, "a");
  }
  TAccount account;
  const std::string unknown =
      "EQzSerializeException: Failed to find a property or field with the name Bank.TAccount.Secret!";
  EXPECT_RAISES(QzDeserialize(sfJSON, account, R"({"Secret":1})"), unknown);
  EXPECT_RAISES(QzDeserialize(sfXML, account, "<r><Secret>1</Secret></r>"), unknown);
}

struct TUnregistered : TItem {
  QZ_CLASS(TUnregistered) {}
};

TEST(Reading, DataCreatesOnlyWhatTheMemberAllows) {
  // Creates the type information without registering the class, so the refusal below comes from
  // the missing registration and not from an unknown type.
  TypeOf<TUnregistered>();
  // Kept: input may choose only the declared class or a registered descendant, never any class it can name.
  for (const std::string name : {"TNode", "TUnregistered", "TPoint", "Nonsense"}) {
    // Four reasons share one message: TNode is a class but no TItem, TUnregistered is a TItem but
    // not registered, TPoint is a record, and Nonsense names nothing.
    const std::string refusal = "ENotSupportedException: Failed to create an instance of " + name + "!";
    EXPECT_RAISES(Read<Item>(sfJSON, R"({"className":")" + name + "\"}"), refusal);
    TOne<Item> one;
    EXPECT_RAISES(QzDeserialize(sfXML, one, "<r><V xsi:type='" + name + "'/></r>"), refusal);
  }
  EXPECT_EQ(Read<Item>(sfJSON, R"( { "className" : "TBox" } )")->ClassName(), "TBox");
  // The class is chosen at the first member. Here that is name, so a TItem is made and the
  // className that follows comes too late to change it.
  EXPECT_EQ(Read<Item>(sfJSON, R"({"name":"a","className":"TBox"})")->ClassName(), "TItem");
  // Kept: the first member names the class wherever blanks put it, so that the data's choice is never lost.
  EXPECT_EQ(Read<Item>(sfJSON, "{" + std::string(300, ' ') + R"("className":"TBox"})")->ClassName(), "TBox");
  // An empty object counts as none: for a member of class type it gives a null pointer, just as
  // null and an empty string do.
  for (const char* nil : {"null", "{ }", R"("")"}) EXPECT_EQ(Read<Item>(sfJSON, nil), nullptr) << nil;

  TObjectList<TItem> list, borrowing(false);
  const char* items = R"([{"className":"TNode","next":{}},{"name":"a"},{"className":"TBox"}])";
  // The first element names a class that the list cannot hold. Inside a list this does not raise:
  // the element is skipped with its contents, and the two after it are still read.
  QzDeserialize(sfJSON, list, items);
  QzDeserialize(sfJSON, borrowing, items);
  EXPECT_EQ(Bare(sfJSON, list),
            R"("items":[{"className":"TItem","name":"a"},{"className":"TBox","size":1,"name":""}])");
  // A list that does not own its objects gets none, as nobody would free them.
  EXPECT_EQ(borrowing.GetCount(), 0u);

  // Here the data alone decides the class. It must be named, and it must be a class, so the record
  // TPoint is refused although its type is known.
  EXPECT_RAISES(QzCreateFrom(sfJSON, "{}"), "Exception: Failed to read the ClassName from the stream!");
  EXPECT_RAISES(QzCreateFrom(sfJSON, R"({"className":"TPoint"})"),
                "Exception: Failed to retrieve the Class of type \"TPoint\"!");
  EXPECT_THROW(QzCreateFrom(sfJSON, R"({"className":"TBox","size":"x"})"), EConvertError);
  // In xsi:type the leading T of a class name may be missing: StringList finds TStringList.
  EXPECT_EQ(QzCreateFrom(sfXML, "<a xsi:type=\"StringList\"><item>x</item></a>")->ClassName(), "TStringList");
}

TEST(Reading, OnlyUnownedObjectsEnterTheCallersList) {
  TQzDeserializerObjectList created;
  TNode node;
  // Next owns the node read into it, so that node is not reported. Back is a plain pointer, so the
  // TItem made for it is handed over through created; without the list the caller would not learn
  // of it.
  QzDeserialize(sfJSON, node, R"({"next":{"back":{"className":"TItem"}}})", &created);
  ASSERT_EQ(created.GetCount(), 1u);
  EXPECT_EQ(created[0], node.Next->Back);

  // Closes a loop from the inner node to the outer one. If the reader followed Back, it would look
  // for a member called unknown in node and raise; that nothing is raised is the check.
  node.Next->Back = &node;
  QzDeserialize(sfJSON, node, R"({"next":{"back":{"unknown":1}}})");  // The way back up is not followed.

  // Given no instance, QzDeserializeEx makes one of the type passed and returns it, and the caller
  // takes ownership. Unlike a member, a root is made even from an empty object.
  const std::unique_ptr<TObject> root(static_cast<TObject*>(QzDeserializeEx(sfJSON, nullptr, TypeOf<TBox>(), "{}")));
  EXPECT_EQ(root->ClassName(), "TBox");
}

TEST(Reading, NestingIsBounded) {
  const size_t depth = 2 * MaxNestingDepth;
  TNode node;
  // The texts are never closed, so a reader without a limit would run to their end and report a
  // syntax error. Raising EQzSerializeException shows that the limit stopped it first.
  EXPECT_THROW(QzDeserialize(sfJSON, node, Repeat("{\"next\":", depth)), EQzSerializeException);
  EXPECT_THROW(QzDeserialize(sfXML, node, Repeat("<Next>", depth)), EQzSerializeException);
  EXPECT_THROW(Read<TValue>(sfJSON, Repeat("[", depth)), EQzSerializeException);

  // Text inside a string goes on counting where the outer text stands.
  const auto nest = [](const std::string& inner, size_t levels) {
    return Repeat("{\"next\":", levels) + inner + Repeat("}", levels);
  };
  // Quotes are escaped so that the 300 levels become one JSON string. Under 100 outer levels they
  // pass, about 400 in all; under 300 they raise, at about 600, although neither text alone is
  // that deep.
  const std::string inner = "\"" + ReplaceAll(nest("{}", 300), "\"", "\\\"") + "\"";
  EXPECT_NO_THROW(QzDeserialize(sfJSON, node, nest(inner, 100)));
  EXPECT_THROW(QzDeserialize(sfJSON, node, nest(inner, 300)), EQzSerializeException);
}

TEST(ReadingJSON, EachValueOfAnArrayIsOneElement) {
  EXPECT_EQ(Read<Strings>(sfJSON, R"(["a"," ","[ ]",null,""])"), (Strings{"a", " ", "[ ]", "", ""}));
  using Pair = std::array<std::string, 2>;
  EXPECT_EQ(Read<Pair>(sfJSON, R"(["a",""])", {"x", "y"}), (Pair{"a", ""}));
  // A fixed array keeps the elements that the input does not reach, so y stays, while null empties
  // the first. A vector is replaced as a whole: reading [5] over 1 and 2 leaves 5 alone.
  EXPECT_EQ(Read<Pair>(sfJSON, R"([null])", {"x", "y"}), (Pair{"", "y"}));
  EXPECT_EQ(Read<Ints>(sfJSON, "[]", {1}), Ints());
  EXPECT_EQ(Read<Ints>(sfJSON, "[5]", {1, 2}), Ints{5});
  // A string that holds the text of an array is read as that array.
  EXPECT_EQ(Read<Ints>(sfJSON, R"("[5,6]")"), (Ints{5, 6}));
  EXPECT_EQ(Read<std::vector<Ints>>(sfJSON, "[[1],[],[2,3]]"), (std::vector<Ints>{{1}, {}, {2, 3}}));
}

TEST(ReadingJSON, ANullableValueTakesTheFirstValueOfAnArrayAlone) {
  const std::string refusal = R"(Exception: The value "2" of type "qtkInteger" is not supported!)";
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"[1]", "nothing", "1"}, {"[]", "nothing", "7"},        {"[null]", "nothing", "null"},
      {"[1,2]", refusal, "1"}, {"[null,2]", refusal, "null"},
  };
  for (const auto& [array, raised, value] : cases) {
    // Starting from 7 shows which inputs leave the value alone: an empty array does. With two
    // elements the first is stored before the second raises, so the member holds 1 or null after
    // the exception.
    TOne<TXsInt> one{7};
    EXPECT_EQ(test::Raised([&] { QzDeserialize(sfJSON, one, Format(R"({"v":%s})", array)); }), raised) << array;
    EXPECT_EQ(Bare(sfJSON, one), "\"v\":" + std::string(value)) << array;
  }
  TOne<std::vector<TXsString>> texts;
  // Inside a vector the same rule applies to each element: the inner array around "a" is looked
  // through and gives one string.
  QzDeserialize(sfJSON, texts, R"({"v":[["a"],"b"]})");
  EXPECT_EQ(Bare(sfJSON, texts), R"("v":["a","b"])");
}

TEST(ReadingJSON, NullAndNumbersKeepTheirMeaning) {
  // Null resets a plain member to its default and does not leave the old value: x becomes empty
  // and 1 becomes 0. Nullable types become null.
  EXPECT_EQ(Read<std::string>(sfJSON, "null", "x"), "");
  EXPECT_EQ(Read<int>(sfJSON, "null", 1), 0);
  EXPECT_TRUE(Read<TXsInt>(sfJSON, "null", 1).IsNull());
  EXPECT_TRUE(Read<Variant>(sfJSON, "null").IsNull());
  EXPECT_EQ(Read<Variant>(sfJSON, "1E20").ToDouble(), 1e20);
  EXPECT_EQ(Read<Variant>(sfJSON, "10").GetType(), varInt64);
  // Five minutes are 5 * 60 = 300 seconds.
  EXPECT_EQ(Read<TXsDuration>(sfJSON, R"("PT5M")").GetValue().Seconds, 300);
  EXPECT_TRUE(Read<TXsDuration>(sfJSON, "{}", "P1D").IsNull());
  // A record has no null state, so null raises here instead of resetting the members.
  EXPECT_RAISES(Read<TPoint>(sfJSON, "null"),
                R"(Exception: Records are not nillable! Use "{}" if you want to use empty records instead of "Null".)");
  EXPECT_RAISES(Read<TPoint>(sfJSON, "5"), R"(Exception: Record/Object data must start with "{".)");
}

TEST(ReadingJSON, ATValueTakesTheTypeThatTheDataHas) {
  const std::pair<const char*, const char*> cases[] = {
      {"3", "Int64"},
      {"3.5", "Extended"},
      {R"("\t")", "string"},
      {"null", "Variant"},
      {R"({"className":"TColor","asString":"Green","asInt":1})", "TColor"},
      {R"({"className":"TPoint","x":1,"y":2})", "TPoint"},
      {R"({"className":"TBox","size":2,"name":""})", "TObject"},
      {R"([1,{"className":"TPoint","x":1,"y":2},true])", "TArray<System.Rtti.TValue>"}};
  for (const auto& [json, type] : cases) {
    const TValue value = Read<TValue>(sfJSON, json);
    EXPECT_EQ(value.Type()->Name, type);
    // Writing the value again must give the input character for character. For TBox this shows
    // that the object keeps its class, although the type of the value reads TObject.
    EXPECT_EQ(QzSerialize(sfJSON, value), json);
  }
  // An unknown class makes no value: the member keeps the 1 it had, and the rest of the object is
  // skipped.
  EXPECT_EQ(Read<TValue>(sfJSON, R"({"className":"Nonsense","a":[{}]})", 1).As<int>(), 1);
}

TEST(ReadingJSON, ANumberIsOfferedAsTheTypeThatItsTextShows) {
  const std::pair<const char*, const char*> cases[] = {{"10", "Int64"},
                                                       {"-0", "Int64"},
                                                       {"1.0", "Extended"},
                                                       // Kept: an exponent makes a float, which an Int64 cannot read.
                                                       {"1E2", "Extended"},
                                                       // Kept: an integer beyond Int64 is read whole.
                                                       {"18446744073709551615", "UInt64"}};
  // The form of the text decides, not its value: 1.0 is a whole number but reads as Extended.
  for (const auto& [json, type] : cases) EXPECT_EQ(Read<TValue>(sfJSON, json).Type()->Name, type) << json;
}

TEST(ReadingJSON, ATValueTakesAnEnumerationByItsOrdinalAlone) {
  TypeOf<TUnregistered>();
  const std::pair<const char*, const char*> cases[] = {
      {R"({"className":"TColor","asInt":1,"asString":"Red"})", "clGreen"},
      {R"({"className":"TColor","asString":"Pink","asInt":1})", "clGreen"},
      {R"({"className":"TColor","asString":"Blue"})", "clRed"},
      {R"({"className":"SetOfTColor","asString":"[Red]","asInt":3})", "[clRed,clGreen]"},
      {R"({"className":"TUnregistered","asInt":1})", "7"},
      {R"({"asInt":1})", "7"}};
  // The value before is 7, so a result of 7 means that nothing was assigned. The names are not
  // looked at: Pink does no harm beside an ordinal, and Blue without one gives clRed, whose
  // ordinal is 0.
  for (const auto& [json, text] : cases) EXPECT_EQ(Read<TValue>(sfJSON, json, 7).ToString(), text) << json;
  // Kept: an ordinal that the type does not have raises, as for an enumeration member.
  EXPECT_THROW(Read<TValue>(sfJSON, R"({"className":"TColor","asInt":2})"), ERangeError);
}

TEST(ReadingJSON, AnArrayAroundAnObjectsValueIsLookedThrough) {
  const std::pair<const char*, const char*> cases[] = {
      {"[1,2]", R"(Exception: Record/Object data must start with "{".)"},
      {"[null]",
       R"(Exception: Records are not nillable! Use "{}" if you want to use empty records instead of "Null".)"},
      {R"([{"x":1},[{"y":2}]])", "nothing"},
      {R"(["{\"x\":1,\"y\":2}"])", "nothing"}};
  for (const auto& [json, raised] : cases) {
    TPoint root;
    TOne<TPoint> member;
    EXPECT_EQ(test::Raised([&] { QzDeserialize(sfJSON, root, json); }), raised) << json;
    EXPECT_EQ(test::Raised([&] { QzDeserialize(sfJSON, member, "{\"v\":" + std::string(json) + "}"); }), raised);
    // On failure the point must still be 0, 0. Both objects in the nested array fill the same
    // record, one giving x and the other y, which makes 1, 2. Comparing with a string_view
    // compares the characters, where two char pointers would compare addresses.
    const TPoint filled = raised == std::string_view("nothing") ? TPoint{1, 2} : TPoint();
    EXPECT_EQ(root, filled) << json;
    EXPECT_EQ(member.V, filled) << json;
  }
  TItem item("a");
  EXPECT_RAISES(QzDeserialize(sfJSON, item, "[3]"), R"(Exception: Record/Object data must start with "{".)");
  // Null, an empty array and an empty object inside the array carry no members, so the item keeps
  // its name. The number in the line above is refused.
  QzDeserialize(sfJSON, item, "[null,[],{}]");
  EXPECT_EQ(item.Name, "a");
}

TEST(ReadingJSON, AFormBodyFillsAnObject) {
  TItem item;
  ReadForm(item, "name=a+b");
  EXPECT_EQ(item.Name, "a b");
  // The member is a string, so the brackets are part of the text and do not start an array. The
  // decoded backslash must come through as it is and not begin an escape.
  ReadForm(item, "name=[a%5Cb]");
  EXPECT_EQ(item.Name, "[a\\b]");

  TOrder order;
  // An element to be replaced: after the form is read, old must be gone.
  order.Tags = {"old"};
  // Repeating a name collects its values into an array, and brackets after a name lead to an
  // element or a member. A value may itself be JSON, as for pair and limits. The className of gift
  // stands before size, since the first member chooses the class.
  ReadForm(order,
           "tags=a&tags=b&pair=[7,8]&path[0][x]=1&path[1][y]=2&gift[className]=TBox&gift[size]=3&nothing=&"
           "items[0][className]=TBox&items[1][name]=n&limits={\"i8\":5}&color=Blue&scan=aGk%3D");
  EXPECT_EQ(order.Tags, (Strings{"a", "b"}));
  EXPECT_EQ(order.Pair[1], 8);
  // Each element starts from a default TPoint, so the coordinate that the form omits is 0.
  EXPECT_EQ(order.Path, (std::vector<TPoint>{{1, 0}, {0, 2}}));
  EXPECT_EQ(dynamic_cast<TBox&>(*order.Gift).Size, 3);
  EXPECT_EQ(order.Nothing, nullptr);
  EXPECT_EQ(order.Items[0]->ClassName() + order.Items[1]->Name, "TBoxn");
  EXPECT_EQ(order.Limits.I8, 5);
  EXPECT_EQ(order.Color, TColor::clBlue);
  EXPECT_EQ(order.Scan.View(), "hi");
}

struct TAmount {
  std::string Unit;
  TXsDouble Value;
};
void Describe(Type<TAmount>& t) {
  // The nodevalue hint ties Value to the text of the element itself, beside any attributes, so an
  // amount can be one element with its unit as an attribute.
  t.Field<&TAmount::Unit>("Unit").Field<&TAmount::Value>("Value", SerializerHint(shoNodeType, "nodevalue"));
}

TEST(ReadingXML, AttributesCountOnTheRootAndOnArrayElements) {
  TPoint point;
  // The attribute X fills the member, and the unknown attribute is ignored without an error. The
  // namespace declaration ends in X too but must not be taken for that member.
  QzDeserialize(sfXML, point, R"(<record X="7" other="1" xmlns:X="urn:x"><Y>8</Y></record>)");
  EXPECT_EQ(point, (TPoint{7, 8}));
  EXPECT_EQ(Read<std::vector<TPoint>>(sfXML, "<p X='1'/>\n<q Y='2'/>"), (std::vector<TPoint>{{1, 0}, {0, 2}}));
  // For a member that is a record, attributes do not count, so X stays 0; only the root and the
  // elements of an array take them.
  EXPECT_EQ(Read<TOne<TPoint>>(sfXML, "<V X='1'/>").V, TPoint());

  // The comment splits the number into 2 and .5, which must be joined before conversion to give
  // 2.5. The second amount takes Value from an attribute of that name although it is tied to the
  // text.
  const auto amounts = Read<std::vector<TAmount>>(sfXML, "<a Unit='k&amp;g'>2<!-- -->.5</a><a Value='3'/>");
  EXPECT_EQ(Bare(sfXML, amounts.at(0)) + Bare(sfXML, amounts.at(1)),
            "<Unit>k&amp;g</Unit><Value>2.5</Value><Unit></Unit><Value>3</Value>");
}

TEST(ReadingXML, TheTextOfAnElementIsJoined) {
  const std::pair<const char*, const char*> cases[] = {{"a<!-- -->b<?p?> <!-- -->c", "ab c"},
                                                       {"\n <![CDATA[&amp;<]]>&amp;", "&amp;<&"},
                                                       {"<b c='1'>x &amp; y</b><d/>", "<b c=\"1\">x & y</b><d></d>"},
                                                       {"", "before"},
                                                       {"  ", "before"}};
  // Blanks before the first text are dropped, but one between two pieces stays. Child elements
  // come back as markup, with the entity in their text decoded. An element with nothing but blanks
  // leaves the member as it was.
  for (const auto& [xml, text] : cases) EXPECT_EQ(Read<std::string>(sfXML, xml, "before"), text);
  EXPECT_EQ(Read<TValue>(sfXML, "1<!-- -->&lt;").AsString(), "1<");

  TOne<TXsInt> number{1};
  QzDeserialize(sfXML, number, "<r><V xsi:nil='true'/></r>");
  EXPECT_TRUE(number.V.IsNull());

  TOne<Variant> any;
  // A declared prefix counts for its namespace and not for its letters: i works when bound to the
  // schema instance namespace, while xsi bound to another one does not, and the value stays text.
  // The nil attribute above shows that xsi works undeclared.
  QzDeserialize(sfXML, any, "<r xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><V i:type='int'>5</V></r>");
  EXPECT_EQ(any.V.GetType(), varInteger);
  QzDeserialize(sfXML, any, "<r xmlns:xsi='urn:other'><V xsi:type='int'>5</V></r>");
  EXPECT_TRUE(any.V.IsText());
}

TEST(ReadingXML, MalformedInputRaisesAParserError) {
  // The last two end inside a text that was repaired, and so lives in a copy that ends with the parse.
  for (const char* xml :
       {"", "<r><V>", "<r><V><b>x</b>", "<r><V a></V></r>", "<r/><r/>", "<r><V>\xFFx<", "<r>\xFFx<"}) {
    TOne<std::string> one;
    EXPECT_TRUE(test::Raised([&] { QzDeserialize(sfXML, one, xml); }).starts_with("EParserError: Line 1, column "))
        << xml;
  }
}

}  // namespace
}  // namespace qz::model
