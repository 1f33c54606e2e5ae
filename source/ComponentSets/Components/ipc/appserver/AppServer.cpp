/*
 * Carries the application server through its life: the constructor sets defaults, loggers, its own
 * module and the response class, and SetActive loads resources before listening and frees them
 * after the last request. The session manager and the module are held as plain pointers that
 * Notification clears when either component goes away. Resource lookups try a module first, then
 * the binary holding this code, then the main program. The text helpers at the end work on their
 * arguments alone and share no state.
 */
#include "ipc/appserver/AppServer.h"

#include <unistd.h>

#include <filesystem>

#include "Platform/rtl/Rtti.h"
#include "ipc/appserver/Road.h"
#include "ipc/server/Registry.h"
#include "ipc/server/SessionManager.h"

namespace qz {
namespace {

constexpr std::string_view PlaceholderNamespace = "http://tempuri.org/";
constexpr std::string_view DefaultWebRoot = "/var/www/html/";

// Follows the link to the running binary, so the answer does not depend on the working directory:
// /opt/app/server gives "/opt/app/". If the link cannot be read, the working directory stands in.
// Either way the result ends in a slash.
std::string ExecutableFolder() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("./") : path.parent_path().string() + "/";
}

// The sixteen rows that every server starts with; the rest come from the system's table on first use.
const std::map<std::string, std::string> InitialMimeTypes = {{".js", "application/javascript"},
                                                             {".hta", "application/hta"},
                                                             {".css", "text/css"},
                                                             {".htm", "text/html"},
                                                             {".html", "text/html"},
                                                             {".shtml", "text/html"},
                                                             {".bmp", "image/bmp"},
                                                             {".png", "image/png"},
                                                             {".gif", "image/gif"},
                                                             {".jpg", "image/jpg"},
                                                             {".jpeg", "image/jpg"},
                                                             {".ico", "image/x-icon"},
                                                             {".svg", "image/svg+xml"},
                                                             {".mp4", "video/mp4"},
                                                             {".webm", "video/webm"},
                                                             {".wsdl", "application/wsdl+xml"}};

}  // namespace

// The server is a module's instance, so what it describes is callable: only harmless getters, and no setter.
QZ_DESCRIBE_CLASS(TQzAppServer) {
  t.Name("uQzAppServer.TQzAppServer")
      .Base<TQzCustomAppServer>()
      .Property<&TQzAppServer::GetTargetNameSpace>("TargetNameSpace")
      .Property<&TQzAppServer::GetModuleName>("ModuleName")
      .Property<&TQzAppServer::GetCacheGeneratedFiles>("CacheGeneratedFiles")
      .Property<&TQzAppServer::GetExtension>("Extension")
      .Property<&TQzAppServer::GetAppTitle>("AppTitle")
      .Property<&TQzAppServer::GetAppDescription>("AppDescription")
      .Property<&TQzAppServer::GetTermsOfServiceUrl>("TermsOfServiceUrl")
      .Property<&TQzAppServer::GetContact>("Contact")
      .Property<&TQzAppServer::GetLicense>("License")
      .Property<&TQzAppServer::GetLicenseUrl>("LicenseUrl")
      .Property<&TQzAppServer::GetUseSessionCookies>("UseSessionCookies");
}

TQzAppServer::TQzAppServer(TComponent* owner)
    : TQzCustomAppServer(owner),
      FTargetNameSpace(PlaceholderNamespace),
      FWebServerRootDir(DefaultWebRoot),
      FAppRootDir(ExecutableFolder()) {
  FMimeTypes = InitialMimeTypes;
  FReqLogger = FLogger->GetLogger("Request");
  FResLogger = FLogger->GetLogger("Response");
  FAppServerModule = new TQzAppServerCustomModule(this);
  FAppServerModule->SetModuleName("AppServer");
  // Makes the server answer with the response class below, whose AddCookie adds the session
  // cookie.
  FResponseClass = ResponseClassOf<TQzAppServerResponse>;
}

TQzAppServer::~TQzAppServer() {
  // Stops the server while this class's members still exist. For an active server FreeResources
  // then runs twice, once inside SetActive and once below, so it has to tolerate a repeated call.
  SetActive(false);
  FreeResources();
}

void TQzAppServer::SetName(std::string_view name) {
  TQzCustomAppServer::SetName(name);
  // The child loggers are fetched again after the base class has taken the new name, so that both
  // belong to the logger that FLogger then refers to.
  FReqLogger = FLogger->GetLogger("Request");
  FResLogger = FLogger->GetLogger("Response");
}

void TQzAppServer::Notification(TComponent* component, TOperation operation) {
  TQzCustomAppServer::Notification(component, operation);
  // Without these two lines the pointers would outlive their components. Code that uses either one
  // therefore tests it for null first, as GetModuleName and SetActive do.
  if (operation == opRemove && component == FSessionManager) FSessionManager = nullptr;
  if (operation == opRemove && component == FAppServerModule) FAppServerModule = nullptr;
}

void TQzAppServer::SetSessionManager(TQzAppServerSessionManager* value) {
  if (FSessionManager == value) return;
  // The old manager's notice is cancelled before the pointer moves on, and the new one is asked
  // for notice so that Notification can clear the pointer.
  if (FSessionManager) FSessionManager->RemoveFreeNotification(this);
  FSessionManager = value;
  if (value) value->FreeNotification(this);
}

void TQzAppServer::SetActive(bool value) {
  if (value == GetActive()) return;
  if (value) {
    // All set up before the first request can arrive.
    FServiceBinding = GetBindings().GetCount() > 0 ? GetBindings()[0] : "";
    if (!FServiceBinding.ends_with('/')) FServiceBinding += '/';
    const size_t scheme = FServiceBinding.find("://");
    const size_t path = FServiceBinding.find('/', scheme == FServiceBinding.npos ? 0 : scheme + 3);
    FServiceRootPath = path == FServiceBinding.npos ? "/" : FServiceBinding.substr(path);
    LoadResources();
    try {
      TQzCustomAppServer::SetActive(true);
    } catch (...) {
      // A failed start leaves the server inactive, and a later SetActive(false) would return at
      // once, so the resources loaded above are released here.
      FreeResources();
      throw;
    }
    return;
  }
  StopAcceptingRequests();
  // Waits for the requests in hand, whose long polls it wakes, before what they use goes.
  TQzCustomAppServer::SetActive(false);
  // Sessions are closed only now, when no request is left that could be using one, and before the
  // resources go.
  if (FSessionManager) FSessionManager->CloseSessionByName(QzAllSessions, QzAllSessions);
  FreeResources();
}

std::string TQzAppServer::GetModuleName() const {
  return FAppServerModule ? FAppServerModule->GetModuleName() : std::string();
}

void TQzAppServer::SetModuleName(std::string_view value) {
  if (FAppServerModule) FAppServerModule->SetModuleName(value);
}

std::vector<std::string> TQzAppServer::GetLoadedModules() const {
  std::vector<std::string> names;
  for (TQzAppServerCustomModule* module : RegisteredModules().GetModules()) names.push_back(module->GetModuleName());
  return names;
}

TQzAppServerRtti TQzAppServer::GetRtti(std::string_view moduleName) const {
  return TQzAppServerRtti::Create(this, moduleName);
}

void TQzAppServer::SetLoggerConfig(const IQzLogConfigurator& config) {
  FLogger->SetConfig(config);
  FReqLogger->SetConfig(config);
  FResLogger->SetConfig(config);
  for (TQzAppServerCustomModule* module : RegisteredModules().GetModules()) {
    // The registry lists modules by name and a module may have no logger, in which case it is
    // skipped.
    if (IQzLogger* logger = Logger().GetLogger(module->GetModuleName())) logger->SetConfig(config);
  }
}

void TQzAppServerResponse::AddCookie(std::string_view name, std::string_view value) {
  TQzHTTPServerResponse::AddCookie(name, value);
  const auto* server = dynamic_cast<const TQzAppServer*>(GetHTTPServer());
  // Compares the first 12 characters, the length of "X-Auth-Token", so longer names with that
  // beginning count too. Nothing is added when the server is of another class or does not use
  // session cookies.
  if (!server || !server->GetUseSessionCookies() || name.substr(0, 12) != "X-Auth-Token") return;
  // Calls the base class, so this cookie does not come through here again. A token "abc" gives
  // "!abc", while a value that starts with "deleted" is passed on unchanged, so removing the token
  // removes this cookie as well.
  TQzHTTPServerResponse::AddCookie("X-Session-Id",
                                   value.starts_with("deleted") ? std::string(value) : "!" + std::string(value));
}

std::string GetStringResource(TModuleInstance instance, std::string_view name, TCodePage codePage) {
  // Only the address matters: it lies in the binary that holds this code, which is how
  // FindModuleInstance can tell which one that is.
  static const int here = 0;
  // The first place that has the name wins, so a module can override a shared resource. A name
  // found nowhere gives an empty string, the same as an empty resource; HasResource tells the two
  // apart.
  for (const TModuleInstance place : {instance, FindModuleInstance(&here), GetMainInstance()}) {
    if (const auto found = FindResource(place, name)) return DecodeText(*found, codePage);
  }
  return {};
}

namespace appserver {

bool IsRegisteredModule(std::string_view moduleName) { return RegisteredModules().FindModule(moduleName) != nullptr; }

namespace {

std::optional<std::string_view> FindNamedResource(std::string_view moduleName, std::string_view name) {
  std::vector<TModuleInstance> places;
  if (!moduleName.empty()) {
    // An unknown module name is not an error; the search just goes on with the shared places.
    if (TQzAppServerCustomModule* module = RegisteredModules().FindModule(moduleName)) {
      places.push_back(module->GetModuleHandle());
    }
  }
  static const int here = 0;
  places.push_back(FindModuleInstance(&here));
  places.push_back(GetMainInstance());
  for (const TModuleInstance place : places) {
    if (auto found = FindResource(place, name)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::string StringResource(std::string_view moduleName, std::string_view name) {
  const TQzAppServerCustomModule* module = moduleName.empty() ? nullptr : RegisteredModules().FindModule(moduleName);
  // Without a known module the main program is asked first, whereas FindNamedResource asks this
  // code's own binary before it. Both cover the same places, so they agree on whether a name
  // exists.
  return GetStringResource(module ? module->GetModuleHandle() : GetMainInstance(), name, cpUTF8);
}

bool HasResource(std::string_view moduleName, std::string_view name) {
  return FindNamedResource(moduleName, name).has_value();
}

// Encodes in form style, byte by byte: "a b/c" becomes "a+b%2Fc", where the slash, 0x2F, is split
// into 2 and 15 to pick its two digits. The unsigned byte matters, since a negative char would
// index before the start of Hex.
std::string HTTPEncode(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsLetter(c) || IsDigit(c) || std::string_view("*-._@").find(c) != std::string_view::npos) {
      result += c;
    } else if (c == ' ') {
      result += '+';
    } else {
      result.append({'%', Hex[byte >> 4], Hex[byte & 15]});
    }
  }
  return result;
}

std::string WithoutControls(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    // Drops line breaks and other control bytes, so "a\r\nb" becomes "ab". The cast keeps bytes
    // from 128 up, which would be negative as signed char, and with them UTF-8 text.
    if (static_cast<unsigned char>(c) >= 32 && c != 127) result += c;
  }
  return result;
}

// Accepts only names built from the listed characters: "app.items[0]" passes, "run(1)" fails on
// its parentheses, and an empty name is refused.
bool IsSafeCallback(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return IsLetter(c) || IsDigit(c) || std::string_view("_$.[]").find(c) != std::string_view::npos;
  });
}

std::string XMLEscape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // The loop has no step of its own; DecodeUtf8 moves offset past each character it reads. Quotes
  // are left as they are, so the result suits element text rather than attribute values.
  for (size_t offset = 0; offset < text.size();) {
    const char32_t c = DecodeUtf8(text, offset);
    switch (c) {
      case '&': result += "&amp;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '\t':
      case '\n':
      case '\r': result += static_cast<char>(c); break;
      default:
        // A message may quote what a client sent; what XML cannot hold, not even as a reference, would leave the
        // client an answer that no parser reads.
        AppendUtf8(result, c < ' ' || c == 0xFFFE || c == 0xFFFF ? ReplacementCharacter : c);
    }
  }
  return result;
}

bool ReturnsSecret(std::string_view remainder) {
  // Matches anywhere in the text, so a longer method name that contains either word counts as
  // well.
  return ContainsText(remainder, "Authenticate") || ContainsText(remainder, "NewSession");
}

}  // namespace appserver
}  // namespace qz
