// How a class marks what may be called, and how the JSON, REST and SOAP invokers call it.

#include <iostream>
#include <map>

#include "ipc/uQzJSONInvoker.h"
#include "ipc/uQzRESTInvoker.h"
#include "ipc/uQzSOAPInvoker.h"
#include "xml/uQzXMLDOM.h"

using namespace qz;

class TStore : public TComponent {
 public:
  int Add(int A, int B) { return A + B; }
  int Divide(int A, int B, int& Rest) {
    Rest = A % B;
    return A / B;
  }
  std::string GetItem(int Id) { return FItems.at(Id); }
  void CreateItem(int Id, const std::string& Name) { FItems[Id] = Name; }
  void Clear() { FItems.clear(); }

  QZ_CLASS(TStore) {
    t.Name("Demo.TStore")
        .Base<TComponent>()
        .Method<&TStore::Add>("Add", {"A", "B"})
        .Method<&TStore::Divide>("Divide", {"A", "B", "Rest"})  // Rest is a var parameter: it is answered too.
        .Method<&TStore::GetItem>("GetItem", {"Id"})
        .Method<&TStore::CreateItem>("CreateItem", {"Id", "Name"})
        // Only over JSON, and only for a caller who has logged on.
        .Method<&TStore::Clear>("Clear", QzInvokableMethod({invJSON}, invAuthenticated, false));
  }

  std::map<int, std::string> FItems;
};

int main() {
  TStore store;

  // JSON: arguments by name from the query, the path or the body; the answer in the type the caller accepts.
  TQzJSONInvoker json(nullptr, &store, "Store");
  TQzStringStream query("A=7&B=2");
  json.Initialize("Divide", &query);
  std::string type = "application/json";
  std::cout << json.Invoke(type)->ReadToEnd() << " as " << type << '\n';

  // REST: the verb and the resource choose the method, here PUT item/7 calls CreateItem(7, "pen").
  TQzRESTInvoker rest(nullptr, &store, "Store");
  std::string member = "item";
  TQzStringStream form("Name=pen"), path("7");
  rest.Initialize(restCreate, member, &form, &path, nullptr);
  rest.Invoke(type);
  std::cout << member << " stored " << store.FItems[7] << '\n';

  // SOAP: the arguments are the method element's children; the answer goes into the response element.
  const auto document = TQzDOMDocument::Create();
  TQzDOMElement& response = *document->CreateRootNode("AddResponse");
  TQzStringStream request(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)"
                          R"(<s:Body><Add><A>2</A><B>3</B></Add></s:Body></s:Envelope>)");
  TQzSOAPInvoker soap(nullptr, &store, "Store");
  soap.Initialize("Add", request, response);
  soap.Invoke();
  std::cout << response.GetInnerXML() << '\n';

  // Clear is not offered to SOAP.
  try {
    TQzSOAPInvoker refused(nullptr, &store, "Store");
    refused.Initialize("Clear", request, response);
  } catch (const Exception& error) {
    std::cout << error.what() << '\n';
  }
}
