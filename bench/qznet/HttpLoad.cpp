#include "qznet/HttpLoad.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/ThreadPool.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast.hpp>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <thread>

#include "Compare.h"
#include "Platform/rtl/Numbers.h"
#include "network/uQzHTTPClient.h"

namespace qz::bench {
namespace {

using namespace Poco::Net;

constexpr int Rounds = 5;
constexpr int IdleConnections = 5000;
/// The cores of the pinned run, and the variable that tells the process it is that run.
constexpr const char* PinnedCores = "2,3";
constexpr const char* PinnedVariable = "QZ_BENCH_PINNED";

// The processors this process may run on, and the others, as taskset lists them.
struct Cores {
  int Count = 0;
  std::string Others;
};

Cores AllowedCores() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  Cores cores{.Count = CPU_COUNT(&allowed)};
  for (int cpu = 0; cpu < std::min<int>(CPU_SETSIZE, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN))); ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) cores.Others += (cores.Others.empty() ? "" : ",") + std::to_string(cpu);
  }
  return cores;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class PocoAdd : public HTTPRequestHandler {
  void handleRequest(HTTPServerRequest& request, HTTPServerResponse& response) override {
    const std::string sum = AddByHand(std::string(std::istreambuf_iterator<char>(request.stream()), {}));
    response.setContentType("application/json");
    response.setContentLength(std::ssize(sum));
    response.send() << sum;  // Unlike sendBuffer, this leaves in one packet with the head.
  }
};

class PocoFactory : public HTTPRequestHandlerFactory {
  HTTPRequestHandler* createRequestHandler(const HTTPServerRequest&) override { return new PocoAdd; }
};

// Poco gives each connection a thread, so it is allowed as many as we are.
class PocoServer {
 public:
  PocoServer() { FServer.start(); }
  ~PocoServer() { FServer.stopAll(true); }

  int Port() const { return FServer.port(); }

 private:
  static HTTPServerParams::Ptr Parameters() {
    HTTPServerParams::Ptr parameters = new HTTPServerParams;
    parameters->setMaxThreads(128);
    parameters->setMaxQueued(1024);
    return parameters;
  }

  Poco::ThreadPool FThreads{128, 128};
  HTTPServer FServer{new PocoFactory, FThreads, ServerSocket(SocketAddress("127.0.0.1", 0), 1024), Parameters()};
};

namespace asio = boost::asio;
namespace beast = boost::beast;

// A bare server of Boost.Beast that answers on its I/O threads: the least that a server can do.
class BeastConnection : public std::enable_shared_from_this<BeastConnection> {
 public:
  explicit BeastConnection(asio::ip::tcp::socket socket) : FStream(std::move(socket)) {}

  void Read() {
    FRequest = {};
    beast::http::async_read(FStream, FBuffer, FRequest,
                            [self = shared_from_this()](beast::error_code error, size_t) { self->Answer(error); });
  }

 private:
  void Answer(beast::error_code error) {
    if (error) return;
    FResponse = {beast::http::status::ok, FRequest.version()};
    FResponse.set(beast::http::field::content_type, "application/json");
    FResponse.body() = AddByHand(FRequest.body());
    FResponse.keep_alive(FRequest.keep_alive());
    FResponse.prepare_payload();
    beast::http::async_write(FStream, FResponse, [self = shared_from_this()](beast::error_code failed, size_t) {
      if (!failed && self->FResponse.keep_alive()) self->Read();
    });
  }

  beast::tcp_stream FStream;
  beast::flat_buffer FBuffer;
  beast::http::request<beast::http::string_body> FRequest;
  beast::http::response<beast::http::string_body> FResponse;
};

// Four I/O threads, or one per processor where there are fewer.
class BeastServer {
 public:
  BeastServer() {
    Accept();
    for (int i = 0; i < std::min(4, AllowedCores().Count); ++i) {
      FThreads.emplace_back([this] { FContext.run(); });
    }
  }
  ~BeastServer() {
    FContext.stop();
    for (std::thread& thread : FThreads) thread.join();
  }

  int Port() const { return FAcceptor.local_endpoint().port(); }

 private:
  void Accept() {
    FAcceptor.async_accept([this](beast::error_code error, asio::ip::tcp::socket socket) {
      if (error) return;
      socket.set_option(asio::ip::tcp::no_delay(true));
      std::make_shared<BeastConnection>(std::move(socket))->Read();
      Accept();
    });
  }

  asio::io_context FContext;
  asio::ip::tcp::acceptor FAcceptor{FContext, {asio::ip::make_address("127.0.0.1"), 0}};
  std::vector<std::thread> FThreads;
};

struct Load {
  int64_t Calls = 0;
  double PerSecond = 0;
  /// Of a call, in milliseconds.
  double P50 = 0, P99 = 0;
  /// The processor time that this process spent on a call, in microseconds. The server under load is the only one
  /// here that works meanwhile, and wrk's time is its own.
  double CpuPerCall = 0;
};

// On a pinned server, wrk runs on the other processors, so that it takes none of the server's.
Load RunWrk(const std::string& url) {
  const Cores cores = AllowedCores();
  const std::string pin = cores.Others.empty() ? "" : "taskset -c " + cores.Others + " ";
  const double cpuBefore = CpuSeconds();
  FILE* output = popen(Format("%swrk -t4 -c64 -d2s -s '%s' '%s'", pin, QZ_WRK_SCRIPT, url).c_str(), "r");
  QZ_ASSERT(output);
  int64_t calls = 0, microseconds = 0, failures = 0, p50 = 0, p99 = 0;
  for (char line[256]; std::fgets(line, sizeof line, output);) {
    std::sscanf(line, "RESULT %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64 " %" SCNd64, &calls, &microseconds,
                &failures, &p50, &p99);
  }
  pclose(output);
  const double cpu = CpuSeconds() - cpuBefore;
  QZ_ASSERT(calls > 0 && failures == 0, Format("wrk made %d calls to %s, and %d failed", calls, url, failures));
  return {calls, 1e6 * static_cast<double>(calls) / static_cast<double>(microseconds), p50 / 1e3, p99 / 1e3,
          1e6 * cpu / static_cast<double>(calls)};
}

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// In milliseconds, on a new connection each time. It also checks the answer.
double TimeOfACall(const std::string& url) {
  std::vector<double> times;
  for (int i = 0; i < 101; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto response = TQzWinHTTPClient().Request(httpPOST, url, R"({"A":2,"B":3})", "application/json");
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    QZ_ASSERT(response->AsString() == "5", url + " answered " + response->AsString());
  }
  return Median(times);
}

void CompareThroughput(std::string_view name, const std::string& url, std::string_view where) {
  const PocoServer poco;
  const BeastServer beast;
  const std::string pocoUrl = Format("http://127.0.0.1:%d/", poco.Port());
  const std::string beastUrl = Format("http://127.0.0.1:%d/", beast.Port());
  TimeOfACall(pocoUrl);
  TimeOfACall(beastUrl);
  // In turns, so that all meet the same machine.
  std::vector<Load> ours, pocos, beasts;
  for (int round = 0; round < Rounds; ++round) {
    ours.push_back(RunWrk(url));
    pocos.push_back(RunWrk(pocoUrl));
    beasts.push_back(RunWrk(beastUrl));
  }
  const auto median = [](const std::vector<Load>& loads, double Load::*figure) {
    std::vector<double> values;
    for (const Load& load : loads) values.push_back(load.*figure);
    return Median(values);
  };
  const auto report = [&](std::string_view title, std::string_view unit, bool higherIsBetter, double Load::*figure) {
    Report(Format("JSON POST, 64 connections, %s, %s", where, title), unit, higherIsBetter,
           {{std::string(name), median(ours, figure)},
            {"bare Boost.Beast", median(beasts, figure)},
            {"Poco", median(pocos, figure)}});
  };
  report("calls per second", "calls/s", true, &Load::PerSecond);
  report("p50 of a call", "ms", false, &Load::P50);
  report("p99 of a call", "ms", false, &Load::P99);
  report("server CPU per call", "us", false, &Load::CpuPerCall);
}

void CompareWithIdleConnections(int port, const std::string& url) {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  const double alone = TimeOfACall(url);
  std::vector<TClientSocket> idle(IdleConnections);
  for (TClientSocket& socket : idle) socket.ConnectTcp("127.0.0.1", port, 10'000);
  Report("one call", "ms", false, {{"5,000 idle connections", TimeOfACall(url)}, {"none", alone}});
}

void MeasureHeapGrowth(const std::string& url) {
  const auto heap = [] { return static_cast<double>(HeapInUse()) / 1024; };
  const double before = heap();
  for (int64_t calls = 0; calls < 1'000'000;) calls += RunWrk(url).Calls;
  const double after = heap();
  Report("heap in use", "KiB", false, {{"after a million calls", after}, {"before", before}});
  // A byte kept by each call would be a thousand KiB.
  QZ_ASSERT(after - before < 256, "The heap grew over a million calls");
}

}  // namespace

std::string AddByHand(std::string_view json) {
  const auto member = [&](std::string_view key) {
    const std::string_view rest = json.substr(json.find(key) + key.size());
    return StrToInt(rest.substr(0, rest.find_first_of(",}")));
  };
  return IntToStr(member("\"A\":") + member("\"B\":"));
}

void MeasureAddCall(std::string_view name, int port, std::string_view path) {
  const std::string url = Format("http://127.0.0.1:%d%s", port, path);
  TimeOfACall(url);
  if (std::getenv(PinnedVariable)) return CompareThroughput(name, url, Format("pinned to cores %s", PinnedCores));
  CompareThroughput(name, url, "every core");
  MeasureHeapGrowth(url);
  CompareWithIdleConnections(port, url);
  // Again in a process of its own, whose servers start with two cores and so size themselves for them, with wrk on
  // two others at least.
  if (sysconf(_SC_NPROCESSORS_ONLN) < 4) return Report("no pinned run: fewer than four processors", "", false, {});
  std::fflush(stdout);
  const std::string self = Format("%s=1 taskset -c %s /proc/%d/exe", PinnedVariable, PinnedCores, getpid());
  QZ_ASSERT(std::system(self.c_str()) == 0, "The pinned run failed");
}

}  // namespace qz::bench
