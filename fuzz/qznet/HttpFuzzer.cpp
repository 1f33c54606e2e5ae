// Everything in the server that reads a stranger's bytes: the request parser, the URL, cookies, credentials, ranges.

#include "network/server/Authenticator.h"
#include "network/server/Reply.h"
#include "network/uQzHTTPServer.h"

using namespace qz;

namespace {

void Answer(THttpRequest& message) {
  static TQzCustomHTTPServer server;
  static TQzHTTPAuthenticator authenticator(server);
  try {
    TQzHTTPServerRequest request(message);
    THttpReply reply;
    reply.Stream = std::make_unique<TMemoryStream>(std::string(10, 'x'));
    reply.StreamSize = 10;
    ApplyRange(request, reply);
    QZ_ASSERT(reply.StreamSize >= 0 && reply.Stream->GetPosition() + reply.StreamSize <= 10);

    TQzHTTPServerResponse response(&server, &request);
    authenticator.Authenticate(response);
    QZ_ASSERT(request.AuthenticationType == authNone, "There are no users");
  } catch (const EQzHTTPException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the size of the pieces in which the rest arrives.
  const size_t step = data[0] + 1;
  const std::string_view bytes = AsChars({data + 1, size - 1});
  THttpRequestParser parser({.MaxHeaderSize = 1024});
  std::string held;
  for (size_t i = 0; i < bytes.size() && !parser.IsDone() && parser.GetRefusal() == 0; i += step) {
    std::string_view input = held.append(bytes.substr(i, step));
    parser.Parse(input);
    held = std::string(input);
  }
  if (parser.IsDone() && parser.GetRefusal() == 0) Answer(parser.GetRequest());
  return 0;
}
