/*
 * Fetches files through the html path of a running server and checks status, body and headers. The
 * files come from a web root on disk, from zip archives for the server or for a module, or from
 * the cache folder that the server fills from those archives. Tests lay out the files, archives
 * and settings first, then call Start and request them. Rule files named .access decide who may
 * read a folder, and the same rules are followed through disk, archive and cache. One test looks
 * up string resources without a server.
 */
#include <unistd.h>

#include <filesystem>
#include <future>

#include "AppServerFixture.h"
#include "Platform/rtl/Resources.h"
#include "network/uQzHTTPClient.h"

namespace qz::test {
namespace {

namespace fs = std::filesystem;

class Files : public AppServerFixture {
 protected:
  /// An archive of (name, text) entries; names keep the separators given.
  void Zip(const std::string& fileName, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Python's zipfile writes a backslash in a name as it stands on this platform, which gives
    // entries such as app\main.js that the tests request with a slash.
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    for (const auto& [name, text] : entries) script += Format("z.writestr(%s, %s)\n", Quote(name), Quote(text));
    script += "z.close()\n";
    const std::string scriptFile = Folder / "zip.py";
    WriteFile(scriptFile, script);
    // The redirect brings Python's error output into the failure message. ASSERT_EQ returns from
    // this method alone, so the method has to return void, and the calling test carries on after a
    // failure.
    const CommandResult result = RunCommand(Format("python3 '%s' '%s' 2>&1", scriptFile, fileName));
    ASSERT_EQ(result.Status, 0) << result.Output;
  }

 private:
  static std::string Quote(const std::string& text) {
    // Backslashes are doubled first; done last, the replacement would also double those just added
    // for quotes and line breaks. The text ann's becomes 'ann\'s', and a line break becomes the
    // two characters \n, so an entry stays on one line of the script.
    return "'" + ReplaceAll(ReplaceAll(ReplaceAll(text, "\\", "\\\\"), "'", "\\'"), "\n", "\\n") + "'";
  }
};

TEST_F(Files, FilesComeFromTheWebRootWithDefaultsRangesAndRedirects) {
  Put("index.html", "<p>home</p>");
  Put("docs/guide.txt", "0123456789");
  Put("pics/a.JPEG", "jpeg");
  Put("pics/b.qzunknown", "?");
  Start();
  EXPECT_EQ(Get("html/").Body, "<p>home</p>");
  EXPECT_EQ(Get("html/docs/guide.txt").Body, "0123456789");
  const HttpAnswer range = Get("html/docs/guide.txt", {"Range: bytes=2-4"});
  EXPECT_EQ(range.Status, 206);
  EXPECT_EQ(range.Body, "234");
  EXPECT_EQ(Get("html/pics/a.JPEG").Header("Content-Type"), "image/jpg");
  EXPECT_EQ(Get("html/pics/b.qzunknown").Header("Content-Type"), "text/qzunknown");
  EXPECT_EQ(Server.GetFileMimeType("x.css"), "text/css");
  EXPECT_EQ(Server.GetFileMimeType("docs/README"), "application/octet-stream") << "no extension, no \"text/\"";

  // There is no index.html in docs, so the redirect goes by the name default.html alone; the query
  // is carried over.
  const HttpAnswer moved = Get("html/docs/default.html?x=1");
  EXPECT_EQ(moved.Status, 301);
  EXPECT_TRUE(moved.Header("Location").ends_with("/localserver/html/docs/index.html?x=1")) << moved.Header("Location");
  const HttpAnswer missing = Get("html/docs/none.html");
  EXPECT_EQ(missing.Status, 404);
  EXPECT_EQ(missing.Reason, "The requested file none.html does not exist!") << "no disk path";
}

TEST_F(Files, NothingOutsideTheRootAndNoAccessFileIsServed) {
  Put("inside.txt", "in");
  Put("guarded/.access", "[Authentication]\nRequire=valid-user\n");
  WriteFile(Folder / "secret.txt", "secret");
  Start();
  // The targets write the step out of the root in plain, encoded, twice encoded and backslash
  // forms. %252e decodes to %2e, which must not be decoded again. A dot segment is refused even
  // where it stays inside, as in ./inside.txt, and the 404 does not tell a guarded name from a
  // missing one.
  for (const std::string target :
       {"/localserver/html/../secret.txt", "/localserver/html/%2e%2e/secret.txt", "/localserver/html/..%2fsecret.txt",
        "/localserver/html/..%5csecret.txt", "/localserver/html/guarded/.access", "/localserver/html/guarded/.ACCESS",
        "/localserver/html/./inside.txt", "/localserver/html/.access", "/localserver/html/..\\secret.txt",
        "/localserver/html/%2E%2E/secret.txt", "/localserver/html/%252e%252e/secret.txt",
        "/localserver/html/guarded/x/%2e%2e/.access", "/localserver/htmlx/../../secret.txt"}) {
    const HttpAnswer answer = Fetch(Port, {.Target = target});
    EXPECT_EQ(answer.Status, 404) << target;
    EXPECT_EQ(answer.Body.find("secret"), std::string::npos) << target;
  }
  EXPECT_EQ(Get("html/inside.txt").Body, "in");
}

TEST_F(Files, AnAccessFileGuardsItsFolder) {
  Put("open/page.txt", "open");
  Put("staff/page.txt", "staff");
  Put("staff/.access", "[Authentication]\nRequire=valid-user\n");
  Put("ann/page.txt", "ann's");
  Put("ann/page.html", "<p>ann's</p>");
  // Require=list admits the users named under [Users], compared without regard to case, as ann
  // gets in by ANN; valid-user above admits anyone who logs on.
  Put("ann/.access", "[Authentication]\nRequire=list\n[Users]\nANN=\n");
  Put("ann/deeper/page.txt", "not covered");
  Start();
  struct Case {
    std::string Target;
    std::string Authorization;
    int Status;
  };
  // 401 stands for missing or wrong credentials, 403 for a user who logged on but is not on the
  // list. The rule in the folder ann does not reach ann/deeper, which is open without credentials.
  for (const Case& test : std::vector<Case>{
           {"html/open/page.txt", "", 200},
           {"html/staff/page.txt", "", 401},
           {"html/staff/page.txt", BasicAuthorization("bob", "pw"), 200},
           {"html/staff/page.txt", BasicAuthorization("bob", "wrong"), 401},
           {"html/ann/page.txt", "", 401},
           {"html/ann/page.txt", BasicAuthorization("ann", "pw"), 200},
           {"html/ann/page.txt", BasicAuthorization("bob", "pw"), 403},
           {"html/ann/deeper/page.txt", "", 200},
       }) {
    std::vector<std::string> headers;
    if (!test.Authorization.empty()) headers.push_back(test.Authorization);
    const HttpAnswer answer = Get(test.Target, headers);
    EXPECT_EQ(answer.Status, test.Status) << test.Target << " " << test.Authorization;
    if (test.Status == 401) {
      EXPECT_NE(answer.Header("WWW-Authenticate"), "");
    }
    if (test.Status == 403) {
      EXPECT_EQ(answer.Body, "You are not allowed to access the requested resource!") << "plain, as the file is";
    }
  }
  EXPECT_EQ(Get("html/ann/page.html", {BasicAuthorization("bob", "pw")}).Body,
            "<html><body><h2>Error: HTTPForbidden</h2><div>You are not allowed to access the requested "
            "resource!</div></body></html>");
  TQzWinHTTPClient client;
  client.SetAuthentication(authDigest);
  // A Digest answer is computed from the server's challenge, so it cannot be a ready-made header
  // as with Basic; the client is given the credentials and does the exchange.
  client.GetCredentials() = {"ann", "pw"};
  EXPECT_EQ(client.Request(httpGET, Format("http://127.0.0.1:%d/localserver/html/ann/page.txt", Port))->AsString(),
            "ann's")
      << "with Digest";
}

TEST_F(Files, ArchivesServeModulesAndTheServerAndTheirAccessFilesApply) {
  Server.SetName("Site");
  const std::string archives = Folder / "rsc";
  fs::create_directories(archives);
  Zip(archives + "/Site.rsc", {{"index.html", "site home"},
                               {"app\\main.js", "main()"},
                               {"private\\.access", "[Authentication]\nRequire=valid-user\n"},
                               {"private\\data.txt", "data"}});
  WriteFile(archives + "/Broken.rsc", "not a zip");
  Server.SetResourceDir(archives);
  Start();
  EXPECT_EQ(Get("html/").Body, "site home");
  // The request leaves out the extension; main finds main.js, and the content type follows the
  // file found.
  const HttpAnswer script = Get("html/app/main");
  EXPECT_EQ(script.Body, "main()");
  EXPECT_EQ(script.Header("Content-Type"), "application/javascript");
  EXPECT_EQ(Get("html/private/data.txt").Status, 401) << "the archive's own .access";
  EXPECT_EQ(Get("html/private/data.txt", {BasicAuthorization("ann", "pw")}).Body, "data");
  EXPECT_EQ(Get("html/private/.access").Status, 404);
  EXPECT_EQ(Get("html/app/none.js").Status, 404);
}

TEST_F(Files, TheCacheHoldsResolvedFilesInTheVersionFolder) {
  Server.SetName("Site");
  const std::string archives = Folder / "rsc";
  fs::create_directories(archives);
  Zip(archives + "/Site.rsc", {{"Orders\\index.html", "orders"},
                               {"Orders\\.access", "[Authentication]\nRequire=valid-user\n"},
                               {"app\\main.js", "main()"}});
  // Both folder names begin like that of a version folder. With version 1.2 set and the cache on,
  // .V1.1 is removed as another version's, while .Videos has no number after the V and stays.
  fs::create_directories(Root() + ".V1.1");
  fs::create_directories(Root() + ".Videos");
  Server.SetVersion("1.2");
  Server.SetResourceDir(archives);
  Server.SetCacheGeneratedFiles(true);
  EXPECT_EQ(Server.GetWebServerRootDir(), Root() + ".V1.2/");
  EXPECT_FALSE(fs::exists(Root() + ".V1.1"));
  EXPECT_TRUE(fs::exists(Root() + ".Videos")) << "not a version folder";
  // A root that already ends in the version folder is taken as it is, not extended to .V1.2.V1.2.
  Server.SetWebServerRootDir(Root() + ".V1.2");
  EXPECT_EQ(Server.GetWebServerRootDir(), Root() + ".V1.2/");
  Start();

  const HttpAnswer first = Get("html/app/main", {BasicAuthorization("ann", "pw")});
  EXPECT_EQ(first.Body, "main()");
  EXPECT_EQ(first.Header("Varlo-Cached"), "True");
  EXPECT_EQ(ReadFile(Root() + ".V1.2/app/main.js"), "main()");
  // A file that may not be served does not reach the cache either.
  EXPECT_EQ(Get("html/Orders/index.html").Status, 401);
  EXPECT_FALSE(fs::exists(Root() + ".V1.2/Orders/index.html"));
  EXPECT_EQ(Get("html/Orders", {BasicAuthorization("ann", "pw")}).Body, "orders");
  EXPECT_TRUE(fs::exists(Root() + ".V1.2/Orders/index.html"));
  // Later requests are answered from the cached copy, which without its .access beside it would be
  // open to anyone.
  EXPECT_TRUE(fs::exists(Root() + ".V1.2/Orders/.access")) << "the rule comes along";
  EXPECT_FALSE(fs::exists(Root() + ".V1.2/index.html")) << "nothing planted in the root";
  EXPECT_EQ(Get("html/Orders/index.html").Status, 401) << "from the cache, still guarded";
}

// A module's archive is named by its resource and lies beside the executable; its pages include its other entries.
TEST_F(Files, AModulesArchiveServesItsFolderAndItsIncludes) {
  TShop shop;
  // The file lies beside the executable and not in the test's own folder, so the process id keeps
  // test processes that run at once apart.
  const std::string fileName = Format("shop-%d.rsc", getpid());
  const TResource resource("Shop", fileName);
  const std::string archive = Server.GetAppRootDir() + fileName;
  // Set up before the archive is written, so the file is removed on an early return too.
  const ScopeExit remove = [&] { fs::remove(archive); };
  Zip(archive, {{"index.html", "shop home"},
                {"page.shtml", "<!--#include file=\"part.html\" --><p>page</p>"},
                {"part.html", "<h1>Shop</h1>"},
                {".access", "[Authentication]\nRequire=list\n[Users]\nann=\n"}});
  Server.SetVersion("2");
  Server.SetCacheGeneratedFiles(true);
  Start();
  const std::string ann = BasicAuthorization("ann", "pw");
  EXPECT_EQ(Get("html/Shop").Status, 401);
  EXPECT_EQ(Get("html/Shop", {ann}).Body, "shop home");
  EXPECT_EQ(Get("html/Shop/index.html", {BasicAuthorization("bob", "pw")}).Status, 403);
  EXPECT_EQ(Get("html/Shop/.access", {ann}).Status, 404);
  // Several at once, so that the archive's and the file system's locks meet.
  std::vector<std::future<HttpAnswer>> pages;
  for (int i = 0; i < 4; ++i) {
    pages.push_back(std::async(std::launch::async, [&] { return Get("html/Shop/page.shtml", {ann}); }));
  }
  for (auto& page : pages) EXPECT_EQ(page.get().Body, "<h1>Shop</h1><p>page</p>");
  EXPECT_EQ(ReadFile(Server.GetWebServerRootDir() + "Shop/part.html"), "<h1>Shop</h1>") << "the include is cached";
}

TEST(StringResources, AreFoundLastInTheExecutableAndDecoded) {
  // The byte E9 is é in Windows-1252; the expected text is the same letter as the compiler encodes
  // it from its code point.
  const TResource text("QzGreeting", "caf\xE9");
  EXPECT_EQ(GetStringResource(GetMainInstance(), "QzGreeting", cpWindows1252), "caf\u00E9");
  EXPECT_EQ(GetStringResource(TModuleInstance{}, "qzgreeting", cpWindows1252), "caf\u00E9") << "any case";
  EXPECT_EQ(GetStringResource(GetMainInstance(), "QzNothing"), "");
}

TEST_F(Files, PagesIncludeFilesOfTheWebRootOnly) {
  Put("parts/head.html", "<h1>Shop</h1>");
  Put("page.shtml", "<!--#include file=\"parts/head.html\" --><p>body</p>");
  Put("escape.shtml", "<!--#include file=\"../secret.txt\" -->");
  Put("rooted.shtml", "<!--#include virtual=\"/parts/head.html\" -->");
  // The word secret is a user name in this rule file, so a single search of the answer detects a
  // leak of it as well as of secret.txt.
  Put("parts/.access", "[Authentication]\nRequire=list\n[Users]\nsecret=\n");
  Put("rules.shtml", "<!--#include file=\"parts/.access\" -->");
  Put("rules2.shtml", "<!--#include virtual=\"/parts/.ACCESS\" -->");
  WriteFile(Folder / "secret.txt", "secret");
  Start();
  EXPECT_EQ(Get("html/page.shtml").Body, "<h1>Shop</h1><p>body</p>");
  EXPECT_EQ(Get("html/rooted.shtml").Body, "<h1>Shop</h1>");
  for (const std::string page : {"escape.shtml", "rules.shtml", "rules2.shtml"}) {
    const HttpAnswer escape = Get("html/" + page);
    // A forbidden include fails the page as a whole instead of leaving a gap in it.
    EXPECT_EQ(escape.Status, 500) << page;
    EXPECT_EQ(escape.Body.find("secret"), std::string::npos) << page;
  }
}

TEST_F(Files, HttpsServesTheSameRoad) {
  // The certificate has to be in place before the server starts with https. The client is told
  // below to trust that very file, as it has no other reason to accept it.
  UseNewCertificate(Server, Folder);
  Put("index.html", "secure");
  Port = StartOnLoopback(Server, "/localserver/", "https");
  TQzWinHTTPClient client;
  client.SetTrustedCertificatesFile(Server.GetCertificateFile());
  const std::string root = Format("https://127.0.0.1:%d/localserver/", Port);
  EXPECT_EQ(client.Request(httpGET, root + "html/")->AsString(), "secure");
  EXPECT_EQ(client.Request(httpGET, root + "json/Shop/Add?A=1&B=2")->AsString(), "3");
}

}  // namespace
}  // namespace qz::test
