#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/http/Connection.h"
#include "Platform/http/ThreadPool.h"

namespace qz {

/// Accepts connections, and answers their requests on a pool of threads that grows on demand.
///
/// All free threads wait on one epoll set in which each socket fires once. The thread that is woken reads the request,
/// runs the handler and writes the answer itself, so a request never changes threads, and a connection that has nothing
/// to say holds none. One thread more than the limit may exist; it keeps the others' sockets moving and answers 503.
class THttpRequestQueue {
 public:
  /// The handler runs on many threads at once. When it raises, its connection is dropped.
  THttpRequestQueue(const THttpLimits& limits, THttpHandler handler);
  /// Signals the requests' StopHandle, waits for running handlers and closes every connection. Not for a handler.
  ~THttpRequestQueue();

  /// Binds an address, before Start, and returns its port. `tls` is null for plain HTTP. Raises ESocketError.
  int AddListener(const std::string& host, int port, std::shared_ptr<const TTlsContext> tls);
  void Start();

 private:
  class TSource;
  class TListener;
  class TClient;
  class TSweeper;

  bool Watch(int operation, int descriptor, uint32_t events, TSource* source);
  TSource* NextReady();
  THttpReply Answer(THttpRequest& request);

  const THttpLimits FLimits;
  const THttpHandler FHandler;
  const THandle FPoller;
  TSimpleEvent FStop;
  std::list<TListener> FListeners;
  std::unique_ptr<TSweeper> FSweeper;

  std::mutex FClientsLock;
  std::list<TClient> FClients;

  std::atomic<int> FAnswering = 0;
  /// Last, so that its threads end before anything else goes.
  std::optional<TThreadPool> FThreads;
};

}  // namespace qz
