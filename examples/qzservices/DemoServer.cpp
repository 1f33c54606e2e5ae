// demo-server [--port N] [--password P]: a calculator and a store as JSON, REST and SOAP services, with a page.

#include <charconv>
#include <csignal>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "ipc/uQzAppServer.h"

using namespace qz;

struct TPoint {
  int X = 0, Y = 0;
};
// Describing the type from outside leaves TPoint a plain aggregate, so Move can return it as {x,
// y}.
inline void Describe(Type<TPoint>& t) { t.Name("Demo.TPoint").Field<&TPoint::X>("X").Field<&TPoint::Y>("Y"); }

// A module's members are those of its owner, here a plain component.
class TCalculator : public TComponent {
 public:
  // FModule already exists when this body runs. The name given to it is the one in the URLs, as in
  // json/Calculator/Add.
  TCalculator() {
    SetName("Calculator");
    FModule.SetModuleName(GetName());
  }

  int Add(int A, int B) {
    // Computed first, so that when the sum overflows the exception leaves before any event is
    // sent.
    const int sum = Sum(A, B);
    // Reaches every session that listens for it.
    FModule.TriggerEvent("OnAdded", {A, B, sum}, "**");
    return sum;
  }
  std::string Echo(const std::string& Text) { return Text; }
  void Fail() { throw Exception("Boom"); }
  TPoint Move(TPoint Point, TPoint By) { return {Sum(Point.X, By.X), Sum(Point.Y, By.Y)}; }
  // Add triggers this by name through the module; the arguments there follow the order described
  // below, with the sum third.
  Event<int, int, int> OnAdded;

  QZ_CLASS(TCalculator) {
    // These names are what a client writes for a call and its parameters, as in Add?A=2&B=3, so
    // renaming one breaks callers.
    t.Name("Demo.TCalculator")
        .Base<TComponent>()
        .Method<&TCalculator::Add>("Add", {"A", "B"})
        .Method<&TCalculator::Echo>("Echo", {"Text"})
        .Method<&TCalculator::Fail>("Fail")
        .Method<&TCalculator::Move>("Move", {"Point", "By"})
        .Event<&TCalculator::OnAdded>("OnAdded", {"A", "B", "Sum"});
  }

 private:
  // A client may send any two integers; a sum that wraps would be a wrong answer.
  static int Sum(int a, int b) {
    int sum = 0;
    // The builtin returns true when the exact result does not fit: 2147483647 + 1 raises here
    // instead of returning -2147483648.
    if (__builtin_add_overflow(a, b, &sum)) throw Exception(Format("%d + %d is beyond the range of an integer!", a, b));
    return sum;
  }

  TQzAppServerModule FModule{this};
};

// Over REST, PUT rest/Store/item/7 calls CreateItem and GET calls GetItem.
class TStore : public TComponent {
 public:
  TStore() {
    SetName("Store");
    FModule.SetModuleName(GetName());
  }

  void CreateItem(int Id, const std::string& Name) {
    const std::lock_guard lock(FLock);
    // Adds or replaces, so a second call with the same Id overwrites the name.
    FItems[Id] = Name;
  }
  std::string GetItem(int Id) {
    const std::lock_guard lock(FLock);
    // Looked up with find because FItems[Id] would add an empty item for every unknown Id asked
    // for.
    const auto found = FItems.find(Id);
    if (found == FItems.end()) throw EQzHTTPNotFound(Format("There is no item %d!", Id), 404);
    // The string is copied out while the lock is held, so the caller keeps no reference into the
    // map.
    return found->second;
  }

  QZ_CLASS(TStore) {
    t.Name("Demo.TStore")
        .Base<TComponent>()
        .Method<&TStore::CreateItem>("CreateItem", {"Id", "Name"})
        .Method<&TStore::GetItem>("GetItem", {"Id"});
  }

 private:
  // Guards FItems. Both methods hold it for their whole body, since calls may come in on different
  // server threads.
  std::mutex FLock;
  std::map<int, std::string> FItems;
  // Declared after the lock and the map, so it is destroyed before them.
  TQzAppServerModule FModule{this};
};

constexpr std::string_view Usage =
    "usage: demo-server [--port N] [--password P]\n"
    "  --port N      the port on 127.0.0.1 to listen on, 8080 unless given\n"
    "  --password P  the password of the user \"demo\", \"demo\" unless given\n";

struct TOptions {
  int Port = 8080;
  // This default is also what main compares with to decide whether the password may be printed.
  std::string Password = "demo";
};

/// The options, or the exit code when there is nothing to serve: 0 after --help, 2 after a mistake.
std::variant<TOptions, int> ReadOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    // Arguments are read from left to right, so help ends the reading at once unless an earlier
    // mistake already has.
    if (option == "--help" || option == "-h") {
      std::cout << Usage;
      return 0;
    }
    const bool known = option == "--port" || option == "--password";
    // With i + 1 == argc the option is the last argument and has no value, as in "demo-server
    // --port".
    if (!known || i + 1 == argc) {
      std::cerr << "demo-server: " << (known ? "a value is missing after " : "unknown option ") << option << "\n"
                << Usage;
      return 2;
    }
    // The next argument is taken whatever it looks like, so a password may begin with dashes.
    const std::string_view value = argv[++i];
    if (option == "--password") {
      options.Password = value;
      continue;
    }
    // from_chars reports errors instead of throwing and stops at the first character it cannot
    // use. "80x" yields 80 but leaves end before the x, so it is refused; 70000 is read in full
    // and fails the range check.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.Port);
    if (error != std::errc() || end != value.data() + value.size() || options.Port < 1 || options.Port > 65535) {
      std::cerr << "demo-server: --port needs a number from 1 to 65535, not \"" << value << "\"\n";
      return 2;
    }
  }
  return options;
}

int main(int argc, char** argv) {
  const std::variant<TOptions, int> read = ReadOptions(argc, argv);
  if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
  const TOptions& options = std::get<TOptions>(read);
  const int port = options.Port;
  // Refers into read, which is declared before the server and so outlives the handler that
  // captures this reference.
  const std::string& password = options.Password;
  // Ctrl-C is waited for below; the server's threads must not take it. A shell may have started us ignoring it.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // A new thread inherits the mask of the one that starts it, so this has to come before the
  // server is created and activated.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  TQzAppServer server;
  server.GetBindings().SetText(Format("http://127.0.0.1:%d/localserver/", port));
  server.SetWebServerRootDir(QZ_DEMO_WEB_ROOT);
  server.OnGetStoredPassword = [&](TQzCustomHTTPServer*, TQzHTTPAuthentication, const std::string& userName,
                                   std::string& passwordHash, std::string& roleName, std::string&, TDateTime&) {
    // False means that there is no such user; otherwise the hash and the role are filled in for
    // the server to check.
    if (userName != "demo") return false;
    passwordHash = server.CalculatePasswordHash(userName, password);
    roleName = "user";
    return true;
  };
  // The session manager, calculator and store are declared after the server, so they are destroyed
  // before it.
  TQzAppServerSessionManager sessions(&server);
  server.SetSessionManager(&sessions);
  TCalculator calculator;
  TStore store;
  try {
    // Activated only once the sessions and both components are in place, so that the first request
    // finds them. A failure to start ends the program with exit code 1.
    server.SetActive(true);
  } catch (const std::exception& error) {
    std::cerr << "demo-server: " << error.what() << "\n";
    return 1;
  }

  const std::string root = Format("http://127.0.0.1:%d/localserver/", port);
  std::cout << "Listening on " << root << "  (Ctrl-C stops)\n"
            << "  open " << root << "html/\n"
            << "  curl '" << root << "json/Calculator/Add?A=2&B=3'\n"
            << "  curl " << root << "json/Calculator/Add/2/3\n"
            << "  curl -X PUT '" << root << "rest/Store/item/7?Name=pen' && curl " << root
            << "rest/Store/item/7\n"
            // A password of one's own is not for the screen.
            << "  curl '" << root << "json/SessionManager/Authenticate?userName=demo&passWord="
            << (password == TOptions().Password ? password : "<your password>") << "'\n"
            << std::flush;
  int signal = 0;
  // Waits until one of the two signals is pending. As they are blocked, a signal is taken here
  // instead of ending the process, even one that came during startup, and the server is then
  // stopped while its components still exist.
  sigwait(&stop, &signal);
  server.SetActive(false);
  std::cout << "Stopped.\n";
}
