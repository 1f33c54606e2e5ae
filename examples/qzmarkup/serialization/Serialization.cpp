/*
 * Reads and writes one order as JSON, XML and a URL-encoded form, through the properties that each
 * type lists in its QZ_CLASS. The same object is passed to each read in turn.
 */
#include <iostream>

#include "common/uQzXSTypes.h"
#include "xml/uQzSerializer.h"

using namespace qz;

struct TItem : TObject {
  std::string Name;
  QZ_CLASS(TItem) { t.Name("Shop.TItem").Property<&TItem::Name>("Name"); }
};

struct TGift : TItem {
  std::string Message;
  // The hint names this property Card in the data, hence the "card" in the JSON below.
  QZ_CLASS(TGift) { t.Name("Shop.TGift").Property<&TGift::Message>("Message", SerializerHint(shoName, "Card")); }
};

struct TOrder : TObject {
  std::string Customer;
  TXsInt Table;  // May be null.
  std::vector<std::unique_ptr<TItem>> Items;

  QZ_CLASS(TOrder) {
    t.Name("Shop.TOrder").Property<&TOrder::Customer>("Customer").Property<&TOrder::Table>("Table");
    t.Property<&TOrder::Items>("Items");
  }
};

int main() {
  QzRegisterType<TGift>();  // Lets the data choose it where a TItem is expected.

  TOrder order;
  QzDeserialize(sfJSON, order, R"({"customer": "Ann", "items": [{"className": "TGift", "card": "Happy birthday"}]})");
  std::cout << QzSerialize(sfJSON, order) << "\n";

  const auto serializer = QzCreateSerializer(sfXML, order);
  serializer->SetParam("excludenamespaces", "true");
  std::cout << serializer->Serialize() << "\n";

  try {
    // TOrder lists no Discount property, so the read fails and the handler prints why.
    QzDeserialize(sfXML, order, "<object><Discount>100</Discount></object>");
  } catch (const EQzSerializeException& error) {
    std::cout << error.what() << "\n";
  }

  const auto form = QzCreateDeserializer(sfJSON, order);
  // The text is now read as name=value pairs, in which + stands for a space: Bob+Lee becomes Bob
  // Lee.
  form->SetParam("UrlEncoded", "true");
  // Set before the read, so that it applies to the incoming table number; 7 lies within the limit
  // of 12.
  order.Table.Restrictions.MaxInclusive = 12;
  form->Deserialize("customer=Bob+Lee&table=7");
  std::cout << order.Customer << " sits at table " << order.Table.ToString() << "\n";
}
