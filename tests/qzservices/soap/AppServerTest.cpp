#include "ipc/uQzAppServer.h"
#include "ipc/uQzSOAPClient.h"
#include "support/HttpTesting.h"

namespace qz::test {
namespace {

/// What the server publishes.
class TCalculator : public TComponent {
 public:
  TCalculator() {
    SetName("Calculator");
    FModule.SetModuleName("Calculator");
  }

  int Add(int A, int B) { return A + B; }
  std::string Echo(const std::string& Text) { return Text; }
  void Fail(const std::string& Text) { throw EConvertError(Text); }

  QZ_CLASS(TCalculator) {
    t.Name("Test.TCalculator")
        .Base<TComponent>()
        .Method<&TCalculator::Add>("Add", {"A", "B"})
        .Method<&TCalculator::Echo>("Echo", {"Text"})
        .Method<&TCalculator::Fail>("Fail", {"Text"});
  }

  TQzAppServerModule FModule{this};
};

class OurServer : public testing::Test {
 protected:
  OurServer() {
    Port = StartOnLoopback(Server, "/localserver/");
    Client.InitSOAPEnv(Format("http://127.0.0.1:%d/localserver/soap/Calculator", Port), "soap",
                       {"xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""});
  }
  ~OurServer() override { Server.SetActive(false); }

  TQzAppServer Server;
  TCalculator Calculator;
  int Port = 0;
  TQzSOAPClient Client;
};

TEST_F(OurServer, AnswersOurClient) {
  const Ref<IQzSOAPRequest> add = Client.CreateRequest("Add", "Calculator_AddResponse");
  add->GetArgument("A")->SetAsInteger(2);
  add->GetArgument("B")->SetAsInteger(3);
  EXPECT_EQ(add->Post("Calculator/Add")->GetArgument("AddResult")->GetAsInteger(), 5);

  const Ref<IQzSOAPRequest> echo = Client.CreateRequest("Echo", "Calculator_EchoResponse");
  echo->GetArgument("Text")->SetNodeValue("<Grüße & \"so\">");
  EXPECT_EQ(echo->Post("Calculator/Echo")->GetArgument("EchoResult")->GetAsString(), "<Grüße & \"so\">");
}

TEST_F(OurServer, SendsItsFaultsToOurClient) {
  const Ref<IQzSOAPRequest> fail = Client.CreateRequest("Fail", "Calculator_FailResponse");
  fail->GetArgument("Text")->SetNodeValue("Boom");
  std::string raised = "nothing";
  try {
    fail->Post("Calculator/Fail");
  } catch (const EQzSOAPServerException& fault) {
    raised =
        Format("%s|%s|%s|%s", fault.GetFaultCode(), fault.GetFaultString(), fault.GetFaultActor(), fault.GetDetail());
  }
  EXPECT_EQ(raised, "EConvertError|Boom||");

  // A module that is not there is a fault too.
  TQzSOAPClient lost;
  lost.InitSOAPEnv(Format("http://127.0.0.1:%d/localserver/soap/Nothing", Port), "soap", {});
  EXPECT_THROW(lost.CreateRequest("Add")->Post("Nothing/Add"), EQzSOAPServerException);
}

}  // namespace
}  // namespace qz::test
