/*
 * Tests the two appenders that send log records to a log viewer, one over a local pipe and one
 * over HTTP. Loggers get their appenders from a configuration text, threads write through them,
 * and the viewer's end hands back the raw XML for checking: a child process for the pipe, a server
 * within the test for HTTP. Both fixtures point XDG_RUNTIME_DIR at a scratch folder, which holds
 * the pipe and the file by which a viewer announces itself. A test that configures loggers clears
 * them again before it ends.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "Platform/rtl/Regex.h"
#include "Platform/rtl/Text.h"
#include "Platform/rtl/rtti/Value.h"
#include "common/uQzSystemInfo.h"
#include "ipc/uQzIPCLogAppenders.h"
#include "support/HttpTesting.h"
#include "xml/uQzXMLDOM.h"
#include "xml/uQzXMLUtils.h"

namespace qz::test {
namespace {

// Together with the next constant this makes a burst of 8 * 40 = 320 entries, each with a text of
// its own.
constexpr int Threads = 8;
constexpr int EntriesPerThread = 40;

// Opening the file for writing and closing it is the whole announcement. Nothing is written into
// it.
void Announce() { close(open(QzLogViewerStartedFile().c_str(), O_WRONLY | O_CREAT, 0600)); }

/// Every thread writes its entries at the same time, "thread t entry e", taking turns with the loggers.
void LogFromManyThreads(std::vector<TQzLogger*> loggers) {
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    // The captures are copies, because t changes with the next turn of the loop while the thread
    // is already running.
    threads.emplace_back([=] {
      // With two loggers, the even threads use the first and the odd ones the second.
      TQzLogger* const logger = loggers[t % loggers.size()];
      for (int e = 0; e < EntriesPerThread; ++e) logger->Info(Format("thread %d entry %d", t, e));
    });
  }
  for (auto& thread : threads) thread.join();
}

/// Checks that each record is whole and that every entry came once.
void ExpectEveryEntryOnce(const std::vector<std::string>& records) {
  std::map<std::string, int> seen;
  for (const std::string& record : records) {
    const auto document = TQzDOMDocument::CreateFromXML(record);
    // A torn record, or two that ran into each other, fails to parse here, and soRaise turns a
    // missing message into an exception.
    seen[document->SelectSingleElement("/log/message", {soRaise})->GetAsString()]++;
  }
  // The number of different messages reveals a lost entry, and the counts below reveal one that
  // was sent twice.
  EXPECT_EQ(seen.size(), static_cast<size_t>(Threads * EntriesPerThread));
  for (const auto& [message, count] : seen) EXPECT_EQ(count, 1) << message;
}

/// The log viewer, run as a process of its name. It announces itself and reports what it gets.
class Viewer {
 public:
  // The listener prints "listening" after it has bound the pipe and announced itself. Waiting for
  // that line means an appender can connect as soon as the constructor returns. The argument is
  // the number of frames after which the listener quits.
  explicit Viewer(int frames) : FOutput(popen(Format("'%s' %d", QZ_LISTENER, frames).c_str(), "r")) {
    QZ_ASSERT(FOutput && Line() == "listening");
  }
  // pclose waits for the process to end. A test must therefore send as many frames as it promised,
  // or it sits here until the listener gives up after a minute of silence.
  ~Viewer() { pclose(FOutput); }

  /// The next line, or "" at the end.
  std::string Line() {
    std::string line;
    for (int c; (c = std::fgetc(FOutput)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line;
  }
  /// The next frame's text, failing on anything else.
  std::string Frame() {
    // One frame is one line, so a record that held a line break would be read as two.
    const std::string line = Line();
    EXPECT_TRUE(line.starts_with("frame ")) << line;
    return line.substr(6);
  }

 private:
  FILE* FOutput;
};

class PipeAppender : public testing::Test {
 protected:
  PipeAppender() : FPlace("XDG_RUNTIME_DIR", FFolder.Path()) {}

  // The order of these two matters: FPlace is built from the folder's path, and on destruction it
  // goes first, while the folder still exists.
  ScratchFolder FFolder;
  ScopedEnvironment FPlace;
};

TEST_F(PipeAppender, WritesRecordsOnceTheViewerHasAnnouncedItself) {
  TQzLogger* const logger = Logger().GetLogger("PipeTest");
  TQzLogger* const other = Logger().GetLogger("PipeTestToo");
  logger->SetConfig(TQzLogConfigurator("root.PipeTest.Appenders=viewer\nviewer.Class=TQzLogViewerAppenderClient"));
  other->SetConfig(TQzLogConfigurator("root.PipeTestToo.Appenders=second\nsecond.Class=TQzLogViewerAppenderClient"));
  // This entry is dropped and not kept for later. Were it sent after all, it would upset the
  // counts below.
  logger->Info("Nobody listens yet");

  // 322 frames are expected: the 320 of the burst, one from the other logger and one from the
  // child logger.
  Viewer viewer(Threads * EntriesPerThread + 2);
  ASSERT_EQ(viewer.Line(), "connection");
  // Read while the burst is written: a viewer whose own output is not read stops reading the pipe, and the
  // appender gives up on a pipe that takes no data for its send time-out.
  std::vector<std::string> records;
  std::thread reader([&] {
    for (int i = 0; i < Threads * EntriesPerThread + 2; ++i) records.push_back(viewer.Frame());
  });
  LogFromManyThreads({logger});
  other->Info("The second appender shares the pipe");
  // Detail has no configuration of its own, so its entry travels through the appender of its
  // parent, PipeTest.
  logger->GetLogger("Detail")->Info("done");
  reader.join();

  // These two entries were written after all threads had ended, so they are the last frames. They
  // are taken off the back, which leaves just the burst for the check.
  const std::string last = records.back();
  records.pop_back();
  const auto shared = TQzDOMDocument::CreateFromXML(records.back());
  records.pop_back();
  ExpectEveryEntryOnce(records);
  EXPECT_EQ(shared->SelectSingleElement("/log/category", {soRaise})->GetAsString(), "PipeTestToo");
  EXPECT_EQ(last.find("<category>PipeTest.Detail</category>") != std::string::npos, true);
  EXPECT_EQ(viewer.Line(), "");  // No second connection, and nothing more.

  logger->SetConfig(TQzLogConfigurator(""));
  other->SetConfig(TQzLogConfigurator(""));
}

TEST_F(PipeAppender, FormatsTheRecord) {
  const auto appender = MakeRef<TQzLogViewerAppenderClient>(&Logger(), "direct");
  // Four frames: the full record below and one for each of the three calls of valueOf.
  Viewer viewer(4);
  appender->Initialize();  // The viewer runs, so it connects at once.
  ASSERT_EQ(viewer.Line(), "connection");

  // The leading root is cut from the category in any letter case, so ROOT.Shop.Orders becomes
  // Shop.Orders. The logger's name is kept whole.
  appender->Write("root.Shop", "ROOT.Shop.Orders", llWarn, "1 < 2 & \"3\"", nullptr, liEnter);
  const std::string record = viewer.Frame();
  const std::string start = "<log><indent>1</indent><timestamp>";
  ASSERT_TRUE(record.starts_with(start)) << record;
  // The stamp has 23 characters: 10 for the date, the T, 8 for the time, and a colon with three
  // digits of milliseconds. It changes with each run, so it is checked by its pattern and the rest
  // of the record by its exact text.
  const std::string stamp = record.substr(start.size(), 23);
  EXPECT_TRUE(TRegEx("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d:\\d{3}$").IsMatch(stamp)) << stamp;
  EXPECT_EQ(
      record.substr(start.size() + 23),
      Format("</timestamp><loglevel>4</loglevel><logger>root.Shop</logger><appname>%s</appname><category>"
             "Shop.Orders</category><message>1 &lt; 2 &amp; &quot;3&quot;</message><threadid>%d</threadid>"
             "<processid>%d</processid><computername>%s</computername><username>%s</username></log>",
             QzStrToXML(QzGetProgramPath()), QzGetCurrentThreadId(), getpid(), QzGetComputerName(), QzGetUserName()));

  // Returns what follows the user name, which is where a value is written. The 11 is the length of
  // the closing username tag. The category "rootless" shows that root is cut as a whole name and
  // not as the first letters of another.
  const auto valueOf = [&](const TValue& value) {
    appender->Write("root", "rootless", llError, "m", &value, liNone);
    const std::string frame = viewer.Frame();
    EXPECT_NE(frame.find("<category>rootless</category>"), std::string::npos);
    return frame.substr(frame.find("</username>") + 11);
  };
  // An exception is written as its class and message, in place of a value element.
  EXPECT_EQ(valueOf(TValue(EConvertError("Not <a> number"))),
            "<exceptionclass>EConvertError</exceptionclass><exceptionmsg>Not &lt;a&gt; number</exceptionmsg></log>");
  EXPECT_EQ(valueOf(TValue(42)), "<value>42</value></log>");
  TStringList lines{"a<b"};
  // An object is written as XML, and that XML is escaped to be the text of the value element.
  const std::string object = valueOf(TValue(static_cast<TObject*>(&lines)));
  ASSERT_TRUE(object.starts_with("<value>&lt;")) << object;
  // Cutting the 6 characters of the closing log tag leaves the value element alone. Parsing it
  // undoes the outer escaping, and parsing its text shows that the object's XML is a document in
  // itself.
  const auto inner = TQzDOMDocument::CreateFromXML(
      TQzDOMDocument::CreateFromXML(object.substr(0, object.size() - 6))->GetRootNode()->GetAsString());
  EXPECT_NE(inner->GetXML().find("a&lt;b"), std::string::npos) << inner->GetXML();
}

TEST(RuntimeFolder, BelongsToItsUserAlone) {
  const ScopedEnvironment nowhere("XDG_RUNTIME_DIR", "");
  const std::string folder = QzRuntimeFolder();
  EXPECT_EQ(folder, Format("/tmp/qz-%d", geteuid()));
  struct stat status {};
  // lstat does not follow a symbolic link, so a link to a folder fails the check below.
  ASSERT_EQ(lstat(folder.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  // The mask keeps just the permission bits: full access for the owner and none for others.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(QzPipePath(cQzLogViewerId), folder + "/qz-pipe-" + std::string(cQzLogViewerId));
  EXPECT_EQ(QzLogViewerStartedFile(), folder + "/" + std::string(cQzLogViewerId));
}

// The HTTP appender.

class HttpViewer {
 public:
  HttpViewer() {
    // The handler runs on the server's threads while the test reads the records, hence the lock,
    // here and in the accessors.
    FServer.OnResponse = [this](auto*, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
      const std::lock_guard lock(FLock);
      // Each FailNext costs one request: it is answered with 500 and its record is not stored.
      if (FFailures > 0) {
        --FFailures;
        return response->SetStatusCode(500);
      }
      const auto body = request->GetBody();
      FRecords.push_back(body ? body->AsString() : "");
      FContentType = request->GetUnknownHeaderValue("Content-Type");
    };
    // The server is started last, when its handler is in place.
    Port = StartOnLoopback(FServer, "/logviewer");
  }

  std::string URL() const { return Format("http://127.0.0.1:%d/logviewer", Port); }
  void FailNext() {
    const std::lock_guard lock(FLock);
    ++FFailures;
  }
  // Returns a copy, so the caller can look through it without holding the lock.
  std::vector<std::string> Records() {
    const std::lock_guard lock(FLock);
    return FRecords;
  }
  std::string ContentType() {
    const std::lock_guard lock(FLock);
    return FContentType;
  }

  int Port = 0;

 private:
  TQzCustomHTTPServer FServer;
  std::mutex FLock;
  int FFailures = 0;
  std::vector<std::string> FRecords;
  std::string FContentType;
};

class HttpAppender : public PipeAppender {
 protected:
  // Writes until an entry arrives, and tells whether one did.
  static bool ArrivesEventually(TQzLogger* logger, HttpViewer& viewer) {
    const size_t before = viewer.Records().size();
    return Eventually([&] {
      // Each attempt logs anew, because an entry that meets a silent appender is lost.
      logger->Info("probe");
      return viewer.Records().size() > before;
    });
  }
};

TEST_F(HttpAppender, PostsEveryRecordToItsOwnURL) {
  HttpViewer first, second;
  TQzLogger* const logger = Logger().GetLogger("HttpTest");
  TQzLogger* const same = Logger().GetLogger("HttpTestSame");
  TQzLogger* const other = Logger().GetLogger("HttpTestToo");
  logger->SetConfig(TQzLogConfigurator(Format(
      "root.HttpTest.Appenders=viewer\nviewer.Class=TQzLogViewerAppenderHttpClient\nviewer.URL=%s", first.URL())));
  same->SetConfig(TQzLogConfigurator(
      Format("root.HttpTestSame.Appenders=same\nsame.Class=TQzLogViewerAppenderHttpClient\nsame.URL=%s", first.URL())));
  other->SetConfig(TQzLogConfigurator(Format(
      "root.HttpTestToo.Appenders=second\nsecond.Class=TQzLogViewerAppenderHttpClient\nsecond.URL=%s", second.URL())));

  LogFromManyThreads({logger, same});  // Two appenders, one connection.
  other->Info("elsewhere");
  // There is no waiting here: each post must be complete by the time Info returns.
  ExpectEveryEntryOnce(first.Records());
  EXPECT_EQ(first.ContentType(), "text/xml; charset=utf-8");
  ASSERT_EQ(second.Records().size(), 1u);
  EXPECT_NE(second.Records()[0].find("<message>elsewhere</message>"), std::string::npos);

  logger->SetConfig(TQzLogConfigurator(""));
  same->SetConfig(TQzLogConfigurator(""));
  other->SetConfig(TQzLogConfigurator(""));
}

TEST_F(HttpAppender, FallsSilentAfterAFailureUntilAViewerAnnouncesItself) {
  HttpViewer viewer;
  TQzLogger* const logger = Logger().GetLogger("HttpFailure");
  logger->SetConfig(TQzLogConfigurator(Format(
      "root.HttpFailure.Appenders=viewer\nviewer.Class=TQzLogViewerAppenderHttpClient\nviewer.URL=%s", viewer.URL())));
  logger->Info("first");
  viewer.FailNext();
  logger->Info("refused");
  logger->Info("not sent");
  // Just "first" is there: the second entry was answered with 500, and the third met an appender
  // that had already fallen silent.
  ASSERT_EQ(viewer.Records().size(), 1u);

  Announce();
  ASSERT_TRUE(ArrivesEventually(logger, viewer));
  // Entry 1 is the first to arrive after the announcement. It is a probe, so the dropped entry was
  // not sent late.
  EXPECT_EQ(viewer.Records()[1].find("not sent"), std::string::npos);
  logger->SetConfig(TQzLogConfigurator(""));
}

}  // namespace
}  // namespace qz::test
