/*
 * Serves files from a scratch folder and checks byte ranges, compression and the expansion of
 * include directives. The document part of the URL names the file, and the query "whole" turns
 * ranges off. ExpandIncludes is also tested on its own, with an opener that returns the path it
 * was asked for, and a last test covers who frees a response stream.
 */
#include "ServerFixture.h"
#include "network/server/Includes.h"

namespace qz::test {
namespace {

struct Files : ServerFixture {
  void SetUp() override {
    Serve([this](Request& request, Response& response) {
      response.SetResponseFileName(Folder / request.UrlData.Document);
      response.SetPartialContent(request.UrlData.QueryString != "whole");
    });
  }
};

TEST_F(Files, OneByteRangeIsHonoured) {
  WriteFile(Folder / "n.htm", "0123456789");
  // The end is capped at the last byte, even when it is the largest signed 64-bit number, to which
  // 1 cannot be added. -2 means the last two bytes. A start at the file's size gives 416, while a
  // reversed or multiple range is ignored and the whole file sent without Content-Range, hence the
  // two blanks.
  const std::pair<std::string, std::string_view> cases[] = {
      {"2-4", "206 bytes 2-4/10 234"}, {"7-", "206 bytes 7-9/10 789"},
      {"-2", "206 bytes 8-9/10 89"},   {"9-9223372036854775807", "206 bytes 9-9/10 9"},
      {"10-", "416 bytes */10 "},      {"-0", "416 bytes */10 "},
      {"4-2", "200  0123456789"},      {"0-1,3-4", "200  0123456789"}};
  for (const auto& [range, expected] : cases) {
    const HttpAnswer answer = Get("/n.htm", {"Range: bytes=" + range});
    EXPECT_EQ(Format("%d %s %s", answer.Status, answer.Header("Content-Range"), answer.Body), expected);
  }
  EXPECT_EQ(Get("/n.htm?whole", {"Range: bytes=2-4"}).Status, 200);
  EXPECT_EQ(Get("/n.htm", {"Range: bytes=2-4", "If-Range: \"old\""}).Status, 200);
  EXPECT_EQ(Get("/none").Body, "The requested file does not exist!");
}

TEST_F(Files, AFileIsDeflatedWholeOrSentAsARange) {
  const std::string page = "<p>" + std::string(4000, 'x') + "</p>";
  WriteFile(Folder / "big.html", page);
  const HttpAnswer whole = Get("/big.html", {"Accept-Encoding: gzip"});
  EXPECT_EQ(whole.Header("Content-Encoding"), "gzip");
  EXPECT_EQ(whole.Header("Accept-Ranges"), "") << "ranges are of the file as it stands";
  EXPECT_LT(whole.Body.size(), page.size());
  // A range wins over compression: its offsets count bytes of the file, not of the gzip data.
  const HttpAnswer range = Get("/big.html", {"Accept-Encoding: gzip", "Range: bytes=0-2"});
  EXPECT_EQ(Format("%d %s %s", range.Status, range.Header("Content-Encoding"), range.Body), "206  <p>");
  EXPECT_EQ(Get("/big.html").Header("Accept-Ranges"), "bytes");
}

TEST_F(Files, OnlyShtmlAndHtmPagesAreExpanded) {
  const std::string page = R"(a<!--#include file="part.txt" -->c)";
  WriteFile(Folder / "part.txt", "b");
  for (auto name : {"p.shtml", "p.HTM", "p.html"}) WriteFile(Folder / name, page);
  WriteFile(Folder / "broken.htm", R"(<!--#include file="none" -->)");
  // The range is not applied to an expanded page.
  EXPECT_EQ(Get("/p.shtml", {"Range: bytes=1-"}).Body, "abc");
  EXPECT_EQ(Get("/p.HTM").Body, "abc");
  EXPECT_EQ(Get("/p.html").Body, page);
  EXPECT_EQ(Get("/broken.htm").Status, 500);
}

TEST(Includes, ResolveInsideTheRootAndToABoundedDepth) {
  const auto open = [](const std::string& path, const std::string& name) {
    std::string text = "[" + path + name + "]";
    // leaf is looked for beside nested, not beside the page, and loop includes itself until the
    // depth limit raises.
    if (name == "nested") text = R"(<!--#include file="leaf" -->)";
    if (name == "loop") text = R"(<!--#include file="loop" -->)";
    return std::make_unique<TMemoryStream>(text);
  };
  const auto expand = [&](std::string_view attribute) {
    return ExpandIncludes(Format("<!--#include %s-->", attribute), "/web/shop/page.htm", "/web/", open);
  };
  EXPECT_EQ(expand(R"(file="../top")"), "[/web/top]");
  EXPECT_EQ(expand(R"(VIRTUAL = "/parts/nested" )"), "[/web/parts/leaf]");
  EXPECT_EQ(expand(R"(virtual="sub\near")"), "[/web/shop/sub/near]");
  EXPECT_EQ(expand(R"(file="open)"), R"(<!--#include file="open-->)");
  // /web2 begins like the root /web/, so a comparison without the final slash would let it
  // through.
  for (auto bad : {R"(file="../../web2/x")", R"(file="/etc/passwd")", R"(virtual="/../x")", R"(file="..\..\x")",
                   R"(file="loop")"}) {
    EXPECT_THROW(expand(bad), EInvalidOperation) << bad;
  }
}

TEST_F(ServerFixture, AStreamIsSentFromItsPositionAndFreedOnlyWhenOwned) {
  TMemoryStream borrowed(std::string("skip,borrowed"));
  Serve([&](Request& request, Response& response) {
    const bool own = request.UrlData.Document == "own";
    response.SetResponseStream(own ? new TMemoryStream(std::string("skip,owned")) : &borrowed);
    // borrowed lives on the stack and must not be deleted; the other stream is handed over to the
    // response.
    response.SetReleaseContent(own);
    response.GetResponseStream()->SetPosition(5);
  });
  EXPECT_EQ(Get("/own").Body, "owned");
  EXPECT_EQ(Get("/").Body, "borrowed");
  // The server outlives borrowed, so it has to stop using it first. 13 is the full length,
  // including the five skipped bytes.
  Server.SetActive(false);
  EXPECT_EQ(borrowed.GetSize(), 13);
}

}  // namespace
}  // namespace qz::test
