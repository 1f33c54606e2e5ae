#pragma once

// The parts of the application server's road; not for applications.

#include <memory>
#include <string>

#include "ipc/appserver/AppServer.h"
#include "ipc/server/QueryParams.h"

namespace qz {

/// The name of an exception's class, such as "EQzHTTPNotFound".
std::string QzExceptionClassName(const std::exception& error);

/// Step 7 of the road: routes a request by its protocol segment, after finding its session.
class TQzAppServer::TRoad {
 public:
  TRoad(TQzAppServer& server, TQzHTTPServerRequest& request, TQzHTTPServerResponse& response,
        std::unique_ptr<TQzAppServerQueryParams>& params);
  void Run();

 private:
  std::string ContentTypeFromAccept() const;
  /// Whether the request names a session or carries credentials: else the session step has nothing to do.
  bool MayHaveSession() const;
  void FindSession(const std::string& protocol);

  TQzAppServer& FServer;
  TQzHTTPServerRequest& FRequest;
  TQzHTTPServerResponse& FResponse;
  std::unique_ptr<TQzAppServerQueryParams>& FParams;
};

/// The protocol handlers of one request.
class TQzAppServerHandlers {
 public:
  TQzAppServerHandlers(TQzAppServer& server, TQzHTTPServerRequest& request, TQzAppServerQueryParams& params,
                       TQzHTTPServerResponse& response)
      : FServer(server), FRequest(request), FParams(params), FResponse(response) {}

  void SOAP();
  /// JSON, or JSONP when the response's content type is "application/javascript".
  void JSON();
  void REST();

 private:
  struct TCall {
    std::string Module;
    std::string Method;
    std::unique_ptr<TQzStringStream> PathBody;
  };
  static TCall SplitCall(const std::string& text);
  TQzAppServerCustomModule& FindModule(const std::string& name) const;
  void WSDL(const std::string& moduleName);
  void Advise(const std::string& moduleName, const std::string& callback);
  void Event(TQzAppServerRequestEntry entry, const std::string& callback);

  TQzAppServer& FServer;
  TQzHTTPServerRequest& FRequest;
  TQzAppServerQueryParams& FParams;
  TQzHTTPServerResponse& FResponse;
};

}  // namespace qz
