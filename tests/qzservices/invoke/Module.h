/*
 * Supplies the sample module TShop, the types that travel through its methods, and a fixture that
 * calls it over JSON, REST and SOAP. The Describe functions and QZ_CLASS blocks register names,
 * parameters, visibility and attributes, and it is by these registered names that the invokers
 * find members. Each call helper makes a new invoker on the fixture's Server and Shop, initializes
 * it with the request, invokes it and returns the answer as text. What a call stores in Shop, such
 * as FItems, lasts for the calls of one test and starts anew in the next.
 */
#pragma once

// A module with a method for each case that the invokers handle, and the helpers that drive them.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"
#include "common/uQzTypes.h"
#include "common/uQzXSTypes.h"
#include "ipc/uQzRESTInvoker.h"
#include "ipc/uQzSOAPInvoker.h"
#include "network/server/Request.h"
#include "support/Testing.h"
#include "xml/uQzXMLDOM.h"

namespace qz::shop {

// The order of the values matters: requests may send it as a number, and in a set it is the
// position of the value's bit.
enum class TShade { shRed, shGreen, shBlue };
inline void Describe(Type<TShade>& t) { t.Name("Shop.TShade").Names({"shRed", "shGreen", "shBlue"}); }

/// Travels without its prefix, as the serializers write it.
enum class TSize { szSmall, szLarge };
// The hint names the prefix to drop, so szSmall is written as Small.
inline void Describe(Type<TSize>& t) {
  t.Name("Shop.TSize").Names({"szSmall", "szLarge"}).Attributes(SerializerHint(shoEnumPrefix, "sz"));
}

// A plain record passed by value, so unlike the classes below it leaves the invoker nothing to
// free.
struct TPoint {
  int X = 0, Y = 0;
};
inline void Describe(Type<TPoint>& t) { t.Name("Shop.TPoint").Field<&TPoint::X>("X").Field<&TPoint::Y>("Y"); }

// With no fields to write, its JSON answer holds just the class name.
struct TEmpty {};
inline void Describe(Type<TEmpty>& t) { t.Name("Shop.TEmpty"); }

/// Counts its living instances, so that a test sees what the invoker frees.
struct TNote : TObject {
  // Shared with descendants and with the note inside each TShop, so tests compare it with an
  // earlier count and not with zero.
  inline static int Alive = 0;
  TNote() { ++Alive; }
  // Virtual through TObject, so a note deleted by a base pointer is counted as well.
  ~TNote() override { --Alive; }

  std::string Text;
  int Stars = 0;
  QZ_CLASS(TNote) { t.Name("Shop.TNote").Property<&TNote::Text>("Text").Property<&TNote::Stars>("Stars"); }
};

// Lets a request name a descendant where a method declares TNote.
struct TGiftNote : TNote {
  std::string Ribbon;
  QZ_CLASS(TGiftNote) { t.Name("Shop.TGiftNote").Property<&TGiftNote::Ribbon>("Ribbon"); }
};

/// A header class of its own, and a class that an attribute makes a header.
struct TTicket : TQzInvokableMethodHeader {
  std::string Code;
  QZ_CLASS(TTicket) { t.Name("Shop.TTicket").Property<&TTicket::Code>("Code"); }
};

// Has no header base class; the attribute in its registration is what makes a parameter of this
// type the header.
struct TBadge : TObject {
  std::string Holder;
  QZ_CLASS(TBadge) {
    t.Name("Shop.TBadge").Attributes(QzInvokableMethodHeader(shdIn)).Property<&TBadge::Holder>("Holder");
  }
};

/// The application server as the invokers see it: a component with a namespace.
struct TServer : TComponent {
  using TComponent::TComponent;
  // Appears as the default namespace of XML answers.
  std::string TargetNameSpace = "urn:shop";
  QZ_CLASS(TServer) { t.Name("Shop.TServer").Property<&TServer::TargetNameSpace>("TargetNameSpace"); }
};

struct TShop : TComponent {
  using TComponent::TComponent;

  int Add(int a, int b) { return a + b; }
  std::string Echo(const std::string& text) { return text; }
  std::string Whole(const std::string& path) { return path; }
  void Nothing() {}
  // Gives a result and an output at once: 7 and 2 return 3 with a rest of 1. The divisor must not
  // be zero.
  int Divide(int a, int b, int& rest) {
    rest = a % b;
    return a / b;
  }
  // Needs at least one character, since substr(1) raises std::out_of_range on an empty string.
  void Split(const std::string& text, std::string& head, std::string& tail) {
    head = text.substr(0, 1);
    tail = text.substr(1);
  }
  // The note takes the value before the increment and the result uses the one after it: 4 gives
  // "was 4", a count of 5 and a result of 50.
  int Bump(int& count, std::string& note) {
    note = "was " + IntToStr(count++);
    return count * 10;
  }
  TPoint Move(TPoint point, int by) { return {point.X + by, point.Y + by}; }
  TEmpty Empty() { return {}; }
  TShade Paint(TShade shade) { return shade; }
  bool Flag(bool flag) { return flag; }
  Set<TShade> Mix(Set<TShade> shades) { return shades; }
  // Reports the class of the object at run time, which shows whether a descendant was made. The
  // note is used without a null check, so the invoker has to supply one.
  std::string Read(TNote* note) { return note->ClassName() + ":" + note->Text + ":" + IntToStr(note->Stars); }
  // Makes a new note at each call and hands it over; whoever receives it must free it.
  TNote* MakeNote(const std::string& text) {
    auto* note = new TNote;
    note->Text = text;
    return note;
  }
  // Points into the module, so the receiver must not free it, although its type is the same as
  // that of MakeNote.
  TNote* KeptNote() { return &FKept; }
  // Covers null for both the result and the output; the argument passed in is replaced by null as
  // well.
  TNote* NoNote(TNote*& note) {
    note = nullptr;
    return nullptr;
  }
  TShop* Self() { return this; }
  // Reads from the stream's current position, so a body left at its end would give an empty text.
  std::string Upload(TStream* data) { return data->ReadToEnd(); }
  // Sets its content type whatever the caller accepts, and hands over a new stream.
  TStream* Download(const std::string& text, std::string& mimeType) {
    mimeType = "image/png";
    return new TQzMemoryStream(text);
  }
  TNote* Typed(std::string& mimeType) {
    mimeType = "application/xml";
    return MakeNote("typed");
  }
  QzXMLString Markup(const std::string& text, std::string& note) {
    note = text;
    return QzXMLString("<b>bold</b>");
  }
  // The fraction is the time of day, so .5 is noon and the value has both a date and a time part.
  TDateTime When() { return TDateTime(45000.5); }
  TQzUTCDate Day() { return TQzUTCDate(45000); }
  // A default TXsInt holds no value, which differs from holding 0.
  TXsInt Maybe(bool given) { return given ? TXsInt(4) : TXsInt(); }
  int Pick(bool given, TXsInt& picked) {
    picked = given ? TXsInt(5) : TXsInt();
    return 1;
  }
  std::vector<int> Numbers() { return {1, 2}; }
  // Works on its own copy of the points and moves X but not Y, so the answer shows which field was
  // changed.
  std::vector<TPoint> Shift(std::vector<TPoint> points, int by) {
    for (TPoint& point : points) point.X += by;
    return points;
  }
  Set<TSize> Sizes(Set<TSize> sizes) { return sizes; }
  std::array<int, 2> Pair() { return {2, 1}; }
  // Returns the other value, so an answer cannot pass by merely repeating the input.
  TSize Grow(TSize size) { return size == TSize::szSmall ? TSize::szLarge : TSize::szSmall; }
  int Sum(const std::vector<int>& values) {
    int sum = 0;
    for (const int value : values) sum += value;
    return sum;
  }
  TStream* Bytes() { return new TQzMemoryStream(std::string("hi")); }
  std::string Anything(TValue value) { return value.ToString(); }
  std::string Session(TQzSessionHeader* header) { return header->SessionId; }
  // Binding refuses this parameter's type, as it does that of Owned, so neither body is reached
  // through an invoker.
  std::string Interface(Ref<IInterface> value) { return value ? "some" : "none"; }
  std::string Owned(TComponent* component) { return component->GetName(); }
  std::string Kind(TObject* object) { return object->ClassName(); }
  std::string Stamp() { return "stamped"; }
  std::string Wear(const std::string& text, TBadge* badge) { return text + badge->Holder; }
  // Exists for its registration, whose header attribute names no class and makes binding fail.
  int Broken() { return 0; }
  QzXMLString Fragment() { return QzXMLString("text <i>x</i>"); }
  TComponent* Child() { return FChild; }
  std::string UpdatePrice(int price) { return "price " + IntToStr(price); }
  // Returns an object that offers nothing beyond its interface, so there is no stream or known
  // class to write.
  Ref<IInterface> Opaque(std::string& mimeType) {
    mimeType = "application/json";
    return MakeRef<TInterfacedObject>();
  }
  /// Writes itself, but is no object of the suite.
  struct TSelfWriting : TInterfacedObject, virtual IQzSerializable {
    bool CanSerialize(TQzSerializeFormat) override { return true; }
    // Gives a bare member without the braces around it.
    TQzSerializedData Serialize(TQzSerializeFormat, const TStringList*) override { return R"("own":1)"; }
  };
  Ref<IQzSerializable> SelfWriting(std::string& mimeType) {
    mimeType = "application/json";
    return MakeRef<TSelfWriting>();
  }

  // Resources of the REST protocol.
  std::string GetItem(int id) { return FItems.at(id); }
  void CreateItem(int id, const std::string& name) {
    // Grows the list so that the index exists: id 7 in an empty list makes eight entries, the
    // first seven of them empty. Entries already stored are kept.
    if (std::ssize(FItems) <= id) FItems.resize(id + 1);
    FItems[id] = name;
  }
  // The answer names the method, so a test can tell whether this one or SetStock was chosen for
  // the same resource.
  std::string UpdateStock(int count) { return "update " + IntToStr(count); }
  std::string SetStock(int count) { return "set " + IntToStr(count); }
  std::string DeleteItem(int id) { return "delete " + IntToStr(id); }

  // Accessors of the published property Count: the getter is public, the setter private.
  int GetCount() const { return FCount; }
  void SetCount(int value) { FCount = value; }
  // Differs from the field Hidden, which is 0, so the value tells whether the getter or the
  // property was read.
  int GetHidden() const { return 7; }
  // Registered below as getTotal; the lower-case prefix is what its test is about.
  int lowered() { return 1; }
  int Public() { return 2; }
  int OnlyJSON() { return 3; }
  int ForREST() { return 4; }

  std::vector<std::string> FItems;
  int FCount = 3;
  int Hidden = 0;
  // A member and not a pointer: it lives as long as the module and adds one to the count of notes.
  TNote FKept;
  // The base class is built before the members, so the module can already serve as owner here. The
  // owner frees the child.
  TComponent* FChild = new TComponent(this);

  QZ_CLASS(TShop) {
    using T = TShop;
    t.Name("Shop.TShop");
    t.Method<&T::Add>("Add", {"A", "B"}).Method<&T::Echo>("Echo", {"Text"}).Method<&T::Whole>("Whole", {"Path"});
    t.Method<&T::Nothing>("Nothing").Method<&T::Divide>("Divide", {"A", "B", "Rest"});
    // Out marks a parameter as answered but not read. A reference without it, such as Rest in
    // Divide, is a var parameter that works both ways.
    t.Method<&T::Split>("Split", {"Text", Out("Head"), Out("Tail")});
    t.Method<&T::Bump>("Bump", {"Count", Out("Note")});
    t.Method<&T::Move>("Move", {"Point", "By"}).Method<&T::Empty>("Empty").Method<&T::Paint>("Paint", {"Shade"});
    t.Method<&T::Flag>("Flag", {"Flag"}).Method<&T::Mix>("Mix", {"Shades"}).Method<&T::Read>("Read", {"Note"});
    t.Method<&T::MakeNote>("MakeNote", {"Text"})
        .Method<&T::KeptNote>("KeptNote")
        .Method<&T::NoNote>("NoNote", {"Note"})
        .Method<&T::Self>("Self");
    t.Method<&T::Upload>("Upload", {"Data"}).Method<&T::Download>("Download", {"Text", Out("MimeType")});
    // The name mimetype is in lower case on purpose here: the invoker has to recognise the
    // parameter in any case.
    t.Method<&T::Typed>("Typed", {Out("mimetype")}).Method<&T::Markup>("Markup", {"Text", Out("Note")});
    t.Method<&T::When>("When")
        .Method<&T::Day>("Day")
        .Method<&T::Maybe>("Maybe", {"Given"})
        .Method<&T::Pick>("Pick", {"Given", Out("Picked")})
        .Method<&T::Numbers>("Numbers")
        .Method<&T::Shift>("Shift", {"Points", "By"})
        .Method<&T::Grow>("Grow", {"Size"})
        .Method<&T::Sizes>("Sizes", {"Sizes"})
        .Method<&T::Pair>("Pair")
        .Method<&T::Sum>("Sum", {"Values"})
        .Method<&T::Bytes>("Bytes");
    t.Method<&T::Anything>("Anything", {"Value"}).Method<&T::Session>("Session", {"Header"});
    t.Method<&T::Interface>("Interface", {"Value"}).Method<&T::Owned>("Owned", {"Component"});
    // The first attribute gives the header class, as there is no parameter to show it; the second
    // asks for a logged-on caller and a session.
    t.Method<&T::Stamp>("Stamp", QzInvokableMethodHeader(TypeOf<TTicket>(), shdIn),
                        QzInvokableMethod(invAuthenticated, true));
    t.Method<&T::Wear>("Wear", {"Text", "Badge"}).Method<&T::Broken>("Broken", QzInvokableMethodHeader(shdOut));
    t.Method<&T::Fragment>("Fragment").Method<&T::Child>("Child").Method<&T::UpdatePrice>("UpdatePrice", {"Price"});
    t.Method<&T::Kind>("Kind", {"Object"}).Method<&T::Opaque>("Opaque", {Out("MimeType")});
    t.Method<&T::SelfWriting>("SelfWriting", {Out("MimeType")});
    t.Method<&T::GetItem>("GetItem", {"Id"}).Method<&T::CreateItem>("CreateItem", {"Id", "Name"});
    t.Method<&T::UpdateStock>("UpdateStock", {"Count"}).Method<&T::SetStock>("SetStock", {"Count"});
    // Leaves REST out of the allowed protocols, although the name has the form of a REST resource
    // method.
    t.Method<&T::DeleteItem>("DeleteItem", {"Id"}, QzInvokableMethod({invJSON, invSOAP}, false));
    // The visibility given here is what the invokers see. In C++ both accessors are public
    // members.
    t.Method<&T::GetCount>("GetCount", mvPublic).Method<&T::SetCount>("SetCount", {"Value"}, mvPrivate);
    t.Method<&T::GetHidden>("GetHidden", mvPublic, QzInvokableMethod({invSOAP}, false));
    t.Method<&T::lowered>("getTotal", mvPublic).Method<&T::Public>("Public", mvPublic);
    t.Method<&T::OnlyJSON>("OnlyJSON", QzInvokableMethod({invJSON}, false));
    // Not published, so the attribute alone is what opens it, and to REST only.
    t.Method<&T::ForREST>("ForREST", mvPublic, QzInvokableMethod({invREST}, false));
    // Count is read and written through its accessors, while Hidden and Kept are bound straight to
    // their fields.
    t.Property<&T::GetCount, &T::SetCount>("Count").Property<&T::Hidden>("Hidden").Property<&T::FKept>("Kept");
    t.Property<&T::lowered>("Total");
  }
};

/// What a JSON or REST call answered.
struct TAnswer {
  std::string ContentType;
  std::string Text;
};

/// A request body of that content type.
inline Ref<IQzBodyContent> Body(std::string_view contentType, std::string_view text) {
  // Copies the text into a stream that the body owns, so the view need not outlive this call.
  return MakeRef<TQzBodyContent>(contentType, std::make_unique<TMemoryStream>(std::string(text)));
}

/// The parts of a JSON call: the query string, the path after the member's name, the body and the accepted type.
struct TJSONCall {
  // With both BodyType and Body left empty, the call is made with no body at all.
  std::string Query, Path, BodyType, Body, Accept = "application/json";
};

class InvokerTest : public ::testing::Test {
 protected:
  // A new invoker for each call keeps arguments and header of one call out of the next.
  TAnswer CallJSON(std::string_view member, const TJSONCall& call = {}) {
    TQzJSONInvoker invoker(&Server, &Shop, "Shop");
    return Run(invoker, call, [&](TQzStringStream* query, TQzStringStream* path, IQzBodyContent* body) {
      invoker.Initialize(member, query, path, body);
    });
  }

  /// The member that the REST invoker chose, and its answer.
  std::pair<std::string, TAnswer> CallREST(TQzRESTInvokeType verb, std::string resource, const TJSONCall& call = {}) {
    TQzRESTInvoker invoker(&Server, &Shop, "Shop");
    // The resource is captured by reference because Initialize replaces it with the name of the
    // chosen member: item may come back as CreateItem.
    const TAnswer answer = Run(invoker, call, [&](TQzStringStream* query, TQzStringStream* path, IQzBodyContent* body) {
      invoker.Initialize(verb, resource, query, path, body);
    });
    return {resource, answer};
  }

  /// The response element's content after a SOAP call.
  std::string CallSOAP(std::string_view method, std::string_view envelope) {
    TQzSOAPInvoker invoker(&Server, &Shop, "Shop");
    // Has to outlive the call, since the response element belongs to this document.
    const auto document = TQzDOMDocument::Create();
    // For the method Add the element is Shop_AddResponse. The invoker writes into it instead of
    // returning a stream.
    TQzDOMElement& response = *document->CreateRootNode("Shop_" + std::string(method) + "Response");
    TQzStringStream request(envelope);
    invoker.Initialize(method, request, response);
    invoker.Invoke();
    return response.GetInnerXML();
  }

  TServer Server;
  TShop Shop;

 private:
  template <class Initialize>
  static TAnswer Run(TQzJSONInvoker& invoker, const TJSONCall& call, Initialize initialize) {
    // The invoker gets bare pointers to these streams, so they stay alive here until the answer
    // has been read.
    TQzStringStream query(call.Query), path(call.Path);
    // Either part is enough to make a body: a type with an empty text still sends one, and a text
    // without a type leaves the invoker to work out the format.
    const Ref<IQzBodyContent> body =
        call.BodyType.empty() && call.Body.empty() ? nullptr : Body(call.BodyType, call.Body);
    initialize(&query, &path, body.get());
    // Goes in as the accepted type and comes back as the type of the answer.
    TAnswer answer{call.Accept, {}};
    const std::unique_ptr<TStream> result = invoker.Invoke(answer.ContentType);
    // Without a result stream the text stays empty.
    if (result) answer.Text = result->ReadToEnd();
    return answer;
  }
};

/// A SOAP 1.1 envelope around a body, with a header when one is given.
inline std::string Envelope(std::string_view body, std::string_view header = {},
                            std::string_view space = "http://schemas.xmlsoap.org/soap/envelope/") {
  // The namespace is what tells the SOAP versions apart, so a caller can pass another one to vary
  // the version.
  std::string text = "<soap:Envelope xmlns:soap=\"" + std::string(space) + "\">";
  // An empty header leaves the element out altogether. When present it has to come before the
  // body, as SOAP prescribes.
  if (!header.empty()) text += "<soap:Header>" + std::string(header) + "</soap:Header>";
  return text + "<soap:Body>" + std::string(body) + "</soap:Body></soap:Envelope>";
}

}  // namespace qz::shop
