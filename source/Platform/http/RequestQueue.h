#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/http/Connection.h"
#include "Platform/http/LoopThreads.h"

namespace qz {

/// Accepts connections, and answers their requests on event loops: one for every three processors that the process may
/// use, and two wherever two are usable, since a loop that sleeps between requests costs more than it gives. So short
/// handlers that compute use at most a third of the processors at once; one that runs over a millisecond gets a thread
/// of its own.
///
/// Each connection belongs to one loop, whose epoll set watches it from its first byte to its last, so no request
/// changes sets. The loop's thread reads the request, runs the handler and writes the answer itself; a
/// handler that blocks keeps only its own connection waiting (see TLoopThreads). A loop whose thread stays in one
/// batch, preempted or held outside a handler, is helped: another loop's thread takes its ready connections, one at a
/// time and those of the batch in hand first, and drives them. A connection that has nothing to say holds no thread. A
/// request that finds MaxResponseThreads handlers running gets 503 from its loop.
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
  class TLoop;

  void RunLoop(int loop);
  void Admit(TChannel channel, const TSocketAddress& peer);
  THttpReply Answer(THttpRequest& request);

  const THttpLimits FLimits;
  const THttpHandler FHandler;
  /// Answer, as the connections take it.
  const THttpHandler FAnswer;
  TSimpleEvent FStop;
  std::list<TListener> FListeners;
  std::vector<std::unique_ptr<TLoop>> FLoops;
  std::atomic<unsigned> FNextLoop = 0;

  std::atomic<int> FAnswering = 0;
  /// Last, so that its threads end before anything else goes.
  std::optional<TLoopThreads> FThreads;
};

}  // namespace qz
