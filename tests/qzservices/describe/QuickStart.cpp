// The descriptions of a module: WSDL, Swagger, a JavaScript proxy and the API description.

#include <iostream>

#include "ipc/uQzAppServer.h"
#include "ipc/uQzAppServerRtti.h"
#include "ipc/uQzJSGenerator.h"
#include "ipc/uQzSwaggerGenerator.h"
#include "ipc/uQzWSDLGenerator.h"

using namespace qz;

class TCalculator : public TComponent {
 public:
  using TComponent::TComponent;
  int Add(int A, int B) { return A + B; }

  QZ_CLASS(TCalculator) {
    t.Name("Demo.TCalculator")
        .Attributes(QzDocumentation("Summary", "Adds numbers"))
        .Method<&TCalculator::Add>("Add", {"A", "B"}, QzDocumentation("Summary", "The sum of A and B"),
                                   QzDocumentation("Argument:B:1", "The second number, 1 unless given"));
  }
};

int main() {
  TCalculator calculator;
  TQzAppServerModule module(&calculator);  // Listed in RegisteredModules() while it lives.
  module.SetModuleName("Calculator");

  // What "soap/Calculator?WSDL" answers.
  const Ref<TQzDOMDocument> wsdl = QzCreateWSDLDocument("urn:demo");
  GenerateWSDL(*wsdl, calculator.ClassInfo(), "Calculator", "http://127.0.0.1:8080/localserver/soap/Calculator",
               "urn:demo");
  std::cout << wsdl->SelectSingleElement("wsdl:portType/wsdl:operation")->GetAttribute("name") << "\n";

  // Swagger 1.2 for the JSON entry, and a script for a browser page.
  const auto swagger = TQzJSONDocument::CreateFromJSON(GenerateApiDeclaration(module, imtJSON, "/localserver/json"));
  std::cout << swagger->SelectSingleNode("$.apis[0].operations[0].summary")->GetAsString() << "\n";
  const std::string script = GenerateJS(module);
  std::cout << script.substr(script.find("  this.add"),
                             script.find("\r\n", script.find("  this.add")) - script.find("  this.add"))
            << "\n";

  // The API description, read through its records.
  const TQzAppServerRtti api = TQzAppServerRtti::Create(nullptr, "Calculator");
  const TQzASRParameter b = api.GetModules().GetModule(0).GetMethods().GetMethod(0).GetAllParameters().GetParameter(1);
  std::cout << b.GetName() << " defaults to " << b.GetDefaultValue().ToString() << "\n";
}
