/*
 * Drives the browser control inside a real window against a live web engine. The WebBrowser
 * fixture builds the form, records the navigation events and waits for the blank start page or for
 * scratch files to load. The tests then read the page back through GetSource, look at grabbed
 * pixels, or provoke failures that must raise instead of hanging. As loading, painting and typing
 * finish later than the calls that start them, such results are polled with WaitFor.
 */
#include <QApplication>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <csignal>
#include <optional>

#include "Platform/rtl/Stream.h"
#include "controls/webview/uQzWebBrowser.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

using namespace fmx;

// The word is put together at run time, so ">ran<" is in the source only after the script has run;
// otherwise the paragraph still reads ">quiet<".
constexpr char ScriptedPage[] = "<p id=p>quiet</p><script>const word = 'r' + 'an'; p.textContent = word</script>";

// The form owns the browser as its parent widget. Form is declared before Browser, whose
// initializer needs it, and after Events and Folder, which therefore outlive the widget and its
// handlers.
struct WebBrowser : testing::Test {
  WebBrowser() {
    (new QVBoxLayout(&Form))->addWidget(Browser);
    Form.resize(400, 300);
    ShowActive(Form);
    // The handlers are attached before Initialize, so the events of the blank start page are
    // recorded too.
    Browser->OnNavigateComplete = [this](TObject*, const std::string& url) { Events.push_back("navigate " + url); };
    Browser->OnDocumentComplete = [this](TObject*, const std::string& url) { Events.push_back("document " + url); };
    Browser->Initialize();
  }

  std::string Visit(std::string_view html) {
    // Each visit gets a file name of its own, such as 1.html and then 2.html, so the event awaited
    // below cannot come from an earlier page.
    const std::string file = Folder / Format("%d.html", ++Visits);
    WriteFile(file, html);
    Browser->Navigate(file);
    QZ_ASSERT(WaitFor([&] { return !Events.empty() && Events.back() == "document file://" + file; }));
    return file;
  }
  bool Shows(std::string_view part) { return Browser->GetSource().find(part) != std::string::npos; }

  ScratchFolder Folder;
  int Visits = 0;
  std::vector<std::string> Events;
  TForm Form;
  TQzWebBrowser* Browser = new TQzWebBrowser(&Form);
};

TEST_F(WebBrowser, ShowsALocalPageAndFiresItsEvents) {
  // The blank page must have reported both of its events before the first visit, or the exact list
  // at the end would not hold.
  ASSERT_TRUE(WaitFor([&] { return Events.size() == 2; }));
  // Nothing in this test answers the alert, so Visit returns only if the script does not hold up
  // the page.
  const std::string url = "file://" + Visit("<body style='background: #00ff00'><h1>Shop</h1><script>alert(1)</script>");
  EXPECT_TRUE(Shows("<h1>Shop</h1>"));
  // Painting follows the load event, hence the polling. The pixel is opaque green in the order
  // alpha, red, green, blue.
  EXPECT_TRUE(WaitFor([&] { return Form.grab().toImage().pixel(200, 200) == 0xFF00FF00; }));
  SaveScreenshot(Form, "web-browser");

  Browser->SetSource("<p>Written</p>");
  const std::string last = "file://" + Visit("<p>Last</p>");
  // SetSource adds no events: the visit to the last page follows directly on the first one.
  EXPECT_EQ(Events, (std::vector<std::string>{"navigate about:blank", "document about:blank", "navigate " + url,
                                              "document " + url, "navigate " + last, "document " + last}));
}

TEST_F(WebBrowser, AHandlerCanReadAndWriteTheSource) {
  std::string read;
  // This replaces the fixture's recorder and calls back into the browser while it is still
  // reporting the blank page.
  Browser->OnDocumentComplete = [&](TObject*, const std::string&) {
    Browser->SetSource("<p>From the handler</p>");
    read = Browser->GetSource();
  };
  ASSERT_TRUE(WaitFor([&] { return !read.empty(); }));
  EXPECT_EQ(read, R"(<html><head></head><body style="border: none;"><p>From the handler</p></body></html>)");
}

TEST_F(WebBrowser, ALargeSourceWithQuotesAndForeignTextReadsBack) {
  // The text mixes characters that are special in HTML, in script strings and templates, and in
  // format strings. At 3 MB it is also beyond the 2 MB that QWebEnginePage::setHtml can take.
  std::string body;
  while (body.size() < 3'000'000) body += "<p>\"Größe\" 'l’été' \\n %1 `${x}` 日本語 😀 \u2028</p>\n";
  Browser->SetFlat(false);
  Browser->SetSource("<html><body hidden>" + body + "</body></html>");
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts of 3 MB.
  EXPECT_TRUE(Browser->GetSource() == "<html><head></head><body hidden=\"\">" + body + "</body></html>");

  Browser->Clear();
  EXPECT_EQ(Browser->GetSource(), "<html><head></head><body></body></html>");
  Browser->SetFlat(true);
  EXPECT_TRUE(Shows("border: none"));
}

TEST_F(WebBrowser, ScriptsRunOrNotFromTheNextLoadOn) {
  // The repeated true covers setting the value it already has; after that the setting goes off and
  // on again.
  for (const bool enabled : {true, true, false, true}) {
    Browser->SetScriptEnabled(enabled);
    Browser->SetSource(ScriptedPage);
    EXPECT_EQ(Shows(">ran<"), enabled);
  }
  // The same must hold for a page loaded from a file.
  for (const bool enabled : {false, true}) {
    Browser->SetScriptEnabled(enabled);
    Visit(ScriptedPage);
    EXPECT_EQ(Shows(">ran<"), enabled);
  }
}

TEST_F(WebBrowser, TypedKeysAppearInTheSourceWhileEditing) {
  Browser->SetEditState(true);
  Browser->SetSource("<body style='height: 280px; background: #00ff00'></body>");
  // The click needs a page that is already drawn. The body is nearly as high as the form, so a
  // click in the middle lands on editable content.
  ASSERT_TRUE(WaitFor([&] { return Form.grab().toImage().pixel(200, 200) == 0xFF00FF00; }));
  Browser->setFocus();
  QTest::mouseClick(QApplication::focusWidget(), Qt::LeftButton);
  QTest::keyClicks(QApplication::focusWidget(), "typed");
  EXPECT_TRUE(WaitFor([&] { return Shows(">typed<"); })) << Browser->GetSource();
  Browser->SetEditState(false);
  EXPECT_TRUE(Shows(R"(contenteditable="false")"));
}

TEST_F(WebBrowser, RaisesInsteadOfWaitingForEver) {
  Browser->Clear();
  // The timer fires while the second Clear is waiting in the event loop, so the navigation
  // displaces the blank page that Clear waits for.
  QTimer::singleShot(0, Browser, [&] { Browser->Navigate(Folder / "missing.html"); });
  EXPECT_RAISES(Browser->Clear(), "EQzWebBrowser: The blank page could not be loaded");

  Browser->SetSource("<p>Alive</p>");
  const auto engine = static_cast<pid_t>(Browser->GetDocument()->renderProcessPid());
  // The process id must be positive, because kill with 0 would signal the test's own process
  // group.
  ASSERT_GT(engine, 0);
  kill(engine, SIGKILL);
  EXPECT_RAISES(Browser->GetSource(), "EQzWebBrowser: The browser engine has stopped");
  // Setting a source after the engine has died must bring the control back to life.
  Browser->SetSource("<p>Again</p>");
  EXPECT_TRUE(Shows("Again"));

  // The control is deleted while its own method is still waiting. A deleted child leaves its
  // parent, so the form does not delete it a second time.
  QTimer::singleShot(0, &Form, [&] { delete Browser; });
  EXPECT_RAISES(Browser->Clear(), "EQzWebBrowser: The browser was destroyed");
}

TEST_F(WebBrowser, GivesUpOnAPageThatNeverAnswersWithinItsPatienceInAll) {
  auto& page = dynamic_cast<TBrowserPage&>(*Browser->GetDocument());
  EXPECT_EQ(page.GetPatience(), 120'000);
  page.SetPatience(3000);
  // Keeps the record of a genuine successful load, to be replayed by hand further down.
  std::optional<QWebEngineLoadingInfo> loaded;
  QObject::connect(&page, &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) loaded = info;
  });
  Visit("<p>Answers</p>");
  ASSERT_TRUE(loaded);
  const std::string file = Folder / "hangs.html";
  WriteFile(file, "<title>hangs</title><script>for (;;);</script>");
  Browser->Navigate(file);
  // The title comes before the endless script, so seeing it shows that the engine has started on
  // the page.
  ASSERT_TRUE(WaitFor([&] { return page.title() == "hangs"; }));
  // Also when loads keep ending meanwhile, as they do for a page that keeps replacing itself: each one makes the call
  // ask again.
  QTimer replaced;
  // Calling the signal emits it, which looks to the control like another finished load.
  QObject::connect(&replaced, &QTimer::timeout, [&] { page.loadingChanged(*loaded); });
  for (const bool replacing : {false, true}) {
    if (replacing) replaced.start(200);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_RAISES(Browser->GetSource(), "EQzWebBrowser: The browser engine has not answered within 3000 ms");
    // The replayed loads come every 200 ms. If each one restarted the 3000 ms, the call would not
    // give up; the bound of 6 s leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
  }
}

TEST(WebBrowserOnTwoForms, GoesIntoItsOwnFormAndNotTheActiveOne) {
  TForm form, active;
  auto* browser = new TQzWebBrowser(&form);
  (new QVBoxLayout(&form))->addWidget(browser);
  form.resize(300, 200);
  ShowActive(form);
  // The other form is active when the engine's view is created, so a view placed by active window
  // would end up in the wrong one.
  ShowActive(active);
  browser->Initialize();
  browser->SetSource("<body style='background: #0000ff'>");
  ASSERT_EQ(browser->findChildren<QWebEngineView*>().size(), 1);
  const QWebEngineView& view = *browser->findChild<QWebEngineView*>();
  EXPECT_EQ(view.window(), &form);
  EXPECT_TRUE(active.findChildren<QWebEngineView*>().empty());
  // The view's corner is mapped to the control's coordinates, so this checks that it lies wholly
  // inside the control.
  EXPECT_TRUE(browser->rect().contains(QRect(view.mapTo(browser, QPoint()), view.size())));
  EXPECT_TRUE(WaitFor([&] { return form.grab().toImage().pixel(browser->geometry().center()) == 0xFF0000FF; }));
}

TEST(WebBrowserBeforeInitialize, Raises) {
  TQzWebBrowser browser;
  // SetFlat and Repaint must be harmless before Initialize, while the calls below need the engine
  // and raise.
  browser.SetFlat(false);
  browser.Repaint();
  EXPECT_RAISES(browser.Navigate("about:blank"), "EQzWebBrowser: The browser has not been initialized");
  EXPECT_THROW(browser.GetDocument(), EQzWebBrowser);
  EXPECT_THROW(browser.GetSource(), EQzWebBrowser);
  EXPECT_THROW(browser.Clear(), EQzWebBrowser);
  EXPECT_THROW(browser.SetEditState(true), EQzWebBrowser);
}

}  // namespace
}  // namespace qz::test
