// Static files, resource archives and the mime table of TQzAppServer.

#include <filesystem>
#include <fstream>
#include <system_error>

#include "Platform/rtl/Text.h"
#include "ipc/appserver/AppServer.h"
#include "ipc/appserver/Road.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view DefaultDocuments[] = {"index.htm", "index.html", "index.shtml"};
constexpr std::string_view AccessFileName = ".access";

bool IsFile(const std::string& name) {
  std::error_code error;
  return !name.empty() && fs::is_regular_file(name, error);
}

std::string WithSlash(std::string_view folder) {
  std::string result(folder);
  if (!result.empty() && !result.ends_with('/')) result += '/';
  return result;
}

std::string_view FileNameOf(std::string_view path) { return path.substr(path.find_last_of('/') + 1); }
std::string_view FolderOf(std::string_view path) { return path.substr(0, path.find_last_of('/') + 1); }

// ".V" and a version number such as "1.2.3"; ".Videos" is no such folder.
bool IsVersionFolder(std::string_view name) {
  if (!name.starts_with(".V") || name.size() == 2) return false;
  return std::ranges::all_of(name.substr(2), [](char c) { return IsDigit(c) || c == '.'; }) && IsDigit(name[2]);
}

// A path below the web root, as the request gave it: no "..", no "." and no backslash, which could lead elsewhere.
bool IsSafeRelativePath(std::string_view path) {
  if (path.find('\\') != path.npos || path.find('\0') != path.npos || path.starts_with('/')) return false;
  return std::ranges::none_of(Split(path, '/'), [](std::string_view segment) {
    return segment == ".." || segment == "." || (segment.size() > 1 && segment.find(':') != segment.npos);
  });
}

// The extensions of /etc/mime.types, read once.
const std::map<std::string, std::string>& SystemMimeTypes() {
  static const std::map<std::string, std::string> types = [] {
    std::map<std::string, std::string> result;
    std::ifstream file("/etc/mime.types");
    for (std::string line; std::getline(file, line);) {
      if (line.empty() || line[0] == '#') continue;
      const auto words = Split(line, ' ');
      std::vector<std::string_view> parts;
      for (std::string_view word : words) {
        for (std::string_view piece : Split(word, '\t')) {
          if (!piece.empty()) parts.push_back(piece);
        }
      }
      for (size_t i = 1; i < parts.size(); ++i) result.try_emplace("." + LowerCase(parts[i]), parts[0]);
    }
    return result;
  }();
  return types;
}

void FillFromEntry(TQzAppServer& server, TQzHTTPServerResponse& response, TQzAppServerResource& archive, int index,
                   std::string_view entryName) {
  response.SetStatusCode(200);
  response.SetStatusDescription("OK");
  response.SetContentType(server.GetFileMimeType(entryName));
  response.SetResponseType(rtText);
  response.SetResponseStream(archive.Read(index));
}

}  // namespace

namespace appserver {

bool IsAccessFile(std::string_view fileName) { return SameText(FileNameOf(fileName), AccessFileName); }

}  // namespace appserver

std::string TQzAppServer::GetFileMimeType(std::string_view fileName) {
  const std::string_view name = FileNameOf(fileName);
  const size_t dot = name.rfind('.');
  const std::string extension = dot == name.npos ? "" : LowerCase(name.substr(dot));
  const std::lock_guard lock(FMimeTypesLock);
  if (const auto found = FMimeTypes.find(extension); found != FMimeTypes.end()) return found->second;
  const auto& system = SystemMimeTypes();
  const auto known = system.find(extension);
  std::string type = known != system.end()  ? known->second
                     : extension.size() > 1 ? "text/" + extension.substr(1)
                                            : std::string("application/octet-stream");
  return FMimeTypes.emplace(extension, std::move(type)).first->second;
}

void TQzAppServer::SetWebServerRootDir(std::string_view value) {
  std::string root = WithSlash(value.empty() ? "./" : value);
  // A version folder given as the root stands for the folder above it.
  const fs::path given = fs::path(root).parent_path();
  if (IsVersionFolder(given.filename().string())) root = WithSlash(given.parent_path().string());
  if (FCacheGeneratedFiles) {
    const std::string cache = root + ".V" + (FVersion.empty() ? "0" : FVersion);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) {
      // symlink_status, so that a link is never followed into another tree.
      const bool folder = fs::is_directory(fs::symlink_status(entry.path(), error));
      if (folder && IsVersionFolder(entry.path().filename().string()) && entry.path() != fs::path(cache)) {
        fs::remove_all(entry.path(), error);
        if (error) FLogger->Warn("Failed to remove %s: %s", entry.path().string(), error.message());
      }
    }
    fs::create_directories(cache, error);
    root = cache + "/";
  }
  FWebServerRootDir = root;
}

void TQzAppServer::SetCacheGeneratedFiles(bool value) {
  FCacheGeneratedFiles = value;
  SetWebServerRootDir(FWebServerRootDir);
}

void TQzAppServer::SetResourceDir(std::string_view value) {
  std::error_code error;
  FResourceDir = !value.empty() && fs::is_directory(std::string(value), error) ? WithSlash(value) : "";
}

// Under the resources lock.
void TQzAppServer::LoadResources() {
  const std::lock_guard lock(FResourcesLock);
  const std::string& name = GetName();
  if (!name.empty() && !FResources.contains(name)) {
    for (const TModuleInstance instance : {FindModuleInstance(this), GetMainInstance()}) {
      if (!qz::FindResource(instance, name)) continue;
      try {
        FResources.emplace(name, std::make_unique<TQzAppServerResource>(instance, name));
      } catch (const std::exception& error) {
        FLogger->WriteException(error, "Failed to load resource: " + name);
      }
      break;
    }
  }
  if (FResourceDir.empty()) return;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(FResourceDir, error)) {
    const std::string fileName = entry.path().filename().string();
    if (fileName.starts_with('.') || !EndsText(fileName, ".rsc") || !entry.is_regular_file(error)) continue;
    const std::string key = entry.path().stem().string();
    if (FResources.contains(key)) continue;
    try {
      char first = 0;
      std::ifstream(entry.path(), std::ios::binary).get(first);
      if (first != 'P') continue;
      FResources.emplace(key, std::make_unique<TQzAppServerResource>(key, entry.path().string()));
    } catch (const std::exception& failure) {
      FLogger->WriteException(failure, "Failed to load resource: " + FResourceDir + fileName);
    }
  }
}

void TQzAppServer::FreeResources() {
  const std::lock_guard lock(FResourcesLock);
  FResources.clear();
}

TQzAppServerResource* TQzAppServer::FindResource(const std::string& name) {
  const std::lock_guard lock(FResourcesLock);
  const auto found = FResources.find(name);
  return found == FResources.end() ? nullptr : found->second.get();
}

// The archive of a module, whose resource of the module's name holds the archive's file name beside the executable.
TQzAppServerResource* TQzAppServer::ModuleResource(const std::string& name) {
  // Read before the lock: the registry's lock is taken alone.
  const std::string text = appserver::StringResource(name, name);
  const std::string fileName(Trim(text));
  const std::lock_guard lock(FResourcesLock);
  if (const auto found = FResources.find(name); found != FResources.end()) return found->second.get();
  if (fileName.empty() || !IsSafeRelativePath(fileName) || !IsFile(FAppRootDir + fileName)) return nullptr;
  try {
    return FResources.emplace(name, std::make_unique<TQzAppServerResource>(name, FAppRootDir + fileName))
        .first->second.get();
  } catch (const std::exception& error) {
    FLogger->WriteException(error, "Failed to load resource: " + FAppRootDir + fileName);
    return nullptr;
  }
}

void TQzAppServer::HTTPServerHTMLResponse(TQzHTTPServerRequest& request, TQzHTTPServerResponse& response) {
  const std::string& rel = appserver::Remainder();
  response.SetStatusCode(200);
  response.SetResponseType(rtText);
  response.SetContentType("text/html");
  HTTPServerHTMLResponse_File(request, response, rel);
  DoCheckPermission(reqHTML, permOK, &request, &response);
  // g. Only a file that may be served reaches the cache, where later requests find it without an archive.
  if (FCacheGeneratedFiles && response.GetStatusCode() == 200) CacheResponse(response, appserver::CurrentFile);
}

void TQzAppServer::HTTPServerHTMLResponse_File(TQzHTTPServerRequest& request, TQzHTTPServerResponse& response,
                                               const std::string& rel) {
  const std::string root = FWebServerRootDir;
  const auto serveFile = [&](const std::string& fileName) {
    appserver::CurrentFile = fileName;
    response.SetStatusCode(200);
    response.SetStatusDescription("OK");
    response.SetContentType(GetFileMimeType(fileName));
    response.SetResponseFileName(fileName);
    response.SetPartialContent(true);
  };
  const auto notFound = [&](std::string_view doc) {
    response.SetStatusCode(404);
    response.SetStatusDescription(Format("The requested file %s does not exist!", doc));
    response.SetResponseType(rtText);
    response.SetContentType("text/html");
    response.SetResponseText("");
  };
  if (!IsSafeRelativePath(rel)) return notFound(FileNameOf(rel));

  // a. The file on disk.
  if (IsFile(root + rel)) return serveFile(root + rel);

  // b. A resource name R and a folder path P below it.
  response.SetStatusCode(404);
  std::string doc(FileNameOf(rel));
  std::vector<std::string_view> folders = Split(FolderOf(rel), '/');
  if (!folders.empty() && folders.back().empty()) folders.pop_back();
  std::string resourceName, folderPath;
  if (!folders.empty()) {
    resourceName = folders.front();
    for (size_t i = 1; i < folders.size(); ++i) folderPath.append(folders[i]).append("/");
  } else if (!doc.empty() && doc.find('.') == doc.npos) {
    resourceName = std::exchange(doc, "");
  }
  const std::string below = resourceName.empty() ? folderPath : resourceName + "/" + folderPath;

  // c, d. A default document on disk.
  if (doc.empty()) {
    for (std::string_view name : DefaultDocuments) {
      const std::string candidate = root + below + std::string(name);
      if (IsFile(candidate)) return serveFile(candidate);
    }
  }

  std::string cacheName;
  const auto tryEntries = [&](TQzAppServerResource& archive, const std::vector<std::string>& names) {
    const auto lock = archive.Lock();
    for (const std::string& name : names) {
      const int index = archive.IndexOf(name);
      if (index < 0) continue;
      FillFromEntry(*this, response, archive, index, name);
      ThreadResource() = &archive;
      ThreadResourcePath() = std::string(FolderOf(name));
      return name;
    }
    return std::string();
  };

  // e. The archive of the module named R.
  if (!resourceName.empty()) {
    if (TQzAppServerResource* archive = ModuleResource(resourceName)) {
      std::vector<std::string> names;
      if (!doc.empty()) {
        names.push_back(folderPath + doc);
      } else {
        for (std::string_view name : DefaultDocuments) names.push_back(folderPath + std::string(name));
      }
      if (const std::string entry = tryEntries(*archive, names); !entry.empty()) {
        cacheName = root + resourceName + "/" + entry;
      }
    }
  }

  // f. The server's own archive.
  if (response.GetStatusCode() != 200) {
    if (TQzAppServerResource* archive = FindResource(GetName())) {
      const std::string q = resourceName.empty() ? "" : resourceName + "/";
      std::vector<std::string> names;
      if (!doc.empty()) {
        names = {q + folderPath + doc, q + folderPath + doc + ".js"};
        if (!q.empty()) names.insert(names.end(), {folderPath + doc, folderPath + doc + ".js"});
      } else {
        for (std::string_view name : DefaultDocuments) {
          names.push_back(q + folderPath + std::string(name));
          if (!q.empty()) names.push_back(folderPath + std::string(name));
        }
      }
      if (const std::string entry = tryEntries(*archive, names); !entry.empty()) cacheName = root + entry;
    }
  }

  if (response.GetStatusCode() == 200) {
    // The name that the permission check and the cache see is the entry's own.
    appserver::CurrentFile = cacheName;
    return;
  }

  // h. Not found.
  if (SameText(doc, "default.html")) {
    const std::string& url = request.UrlData.URL;
    const std::string path = url.substr(0, url.find('?'));
    const std::string query = url.find('?') == url.npos ? "" : url.substr(url.find('?'));
    response.SetStatusCode(301);
    response.SetStatusDescription("Moved Permanently");
    response.AddUnknownHeader("Location", path.substr(0, path.rfind('/') + 1) + "index.html" + query);
    response.SetResponseType(rtText);
    response.SetResponseText("");
    return;
  }
  notFound(doc);
  if (OnResponse) OnResponse(this, &request, &response);
  if (response.GetStatusCode() != 200) {
    if (response.GetResponseType() == rtFile || response.GetResponseType() == rtText) response.SetResponseFileName("");
    FLogger->Info("File %s not found", doc);
  }
}

// g. Writes an archive's file below the web root, its folder's ".access" first, and serves it from there.
void TQzAppServer::CacheResponse(TQzHTTPServerResponse& response, const std::string& target) {
  TQzAppServerResource* archive = ThreadResource();
  if (target.empty() || !archive || !response.GetResponseStream()) return;
  {
    // The archive's lock before the file system's, as everywhere, so that two requests never wait on each other.
    const auto lock = archive->Lock();
    const std::unique_lock writing(FFileSystemLock);
    const std::string folder(FolderOf(target));
    fs::create_directories(folder);
    if (const std::string access = folder + std::string(AccessFileName); !IsFile(access)) {
      if (const int index = archive->IndexOf(ThreadResourcePath() + std::string(AccessFileName)); index >= 0) {
        archive->Extract(index, access);
      }
    }
    const std::string part = target + ".part";
    {
      TFileStream file(part, fmCreate);
      TStream* stream = response.GetResponseStream();
      const int64_t position = stream->GetPosition();
      file.CopyFrom(*stream, stream->GetSize() - position);
      stream->SetPosition(position);
    }
    fs::rename(part, target);
  }
  const std::string contentType = response.GetContentType();
  response.SetResponseType(rtText);
  response.SetResponseFileName(target);
  response.SetContentType(contentType);
  response.AddUnknownHeader("Varlo-Cached", "True");
}

std::unique_ptr<TStream> TQzAppServer::CreateFileStream(const std::string& path, const std::string& fileName) {
  // A page may not show the rules, and the users they list, that guard a folder.
  const bool access = appserver::IsAccessFile(fileName);
  if (!access && IsFile(path + fileName)) return TQzCustomHTTPServer::CreateFileStream(path, fileName);
  if (!ThreadResource()) {
    const std::string subPath = HTTPRequest() ? HTTPRequest()->UrlData.SubPath : "";
    const std::string moduleName(FileNameOf(subPath));
    if (!moduleName.empty() && appserver::IsRegisteredModule(moduleName)) {
      ThreadResource() = ModuleResource(moduleName);
    }
  }
  if (TQzAppServerResource* archive = ThreadResource(); archive && !access) {
    const auto lock = archive->Lock();
    if (const int index = archive->IndexOf(fileName); index >= 0) {
      auto stream = archive->Read(index);
      if (FCacheGeneratedFiles && path.starts_with(FWebServerRootDir)) {
        const std::unique_lock writing(FFileSystemLock);
        fs::create_directories(path);
        archive->Extract(index, path + fileName);
      }
      return stream;
    }
  }
  throw EFileNotFoundException("The specified file \"" + path + fileName + " does not exist!");
}

}  // namespace qz
