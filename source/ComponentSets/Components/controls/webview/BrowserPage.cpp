/*
 * Gives synchronous calls on top of the asynchronous QWebEnginePage. LoadBlank and Evaluate start
 * work in the engine and then sit in WaitUntil, which handles events until the signal handlers or
 * a callback have changed the state awaited. Other code can therefore run during these calls, and
 * may navigate or even destroy the page; the counters and the guard in WaitUntil exist for that.
 */
#include "controls/webview/BrowserPage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <optional>
#include <utility>

#include "Platform/ui/Application.h"

namespace qz::fmx {
namespace {

QUrl BlankPage() { return QUrl("about:blank"); }

}  // namespace

TBrowserPage::TBrowserPage(QObject* parent) : QWebEnginePage(parent) {
  connect(this, &QWebEnginePage::loadingChanged, this, &TBrowserPage::LoadingChanged);
  connect(this, &QWebEnginePage::renderProcessTerminated, this, &TBrowserPage::EngineDied);
}

void TBrowserPage::Navigate(const QUrl& url) {
  ++FNavigations;
  // A new load gives a dead engine another chance; without this each later wait would throw at
  // once.
  FEngineDead = false;
  FBlankLoad = url == BlankPage() ? TBlankLoad::Announced : TBlankLoad::None;
  ApplySettings();
  load(url);
}

void TBrowserPage::LoadBlank() {
  // Two loads of the same address at once could not be told apart.
  const QDeadlineTimer deadline(FPatience);
  const auto noBlankLoad = [this] { return FBlankLoad == TBlankLoad::None; };
  // Skipped when nothing is pending, because WaitUntil would throw for a dead engine that the
  // Navigate below can still revive.
  if (!noBlankLoad()) WaitUntil(noBlankLoad, deadline);

  Navigate(BlankPage());
  // Has to follow Navigate, which marks a blank load as Announced. Quiet suppresses OnLoaded.
  FBlankLoad = TBlankLoad::Quiet;
  const int navigation = FNavigations;
  WaitUntil(noBlankLoad, deadline);
  // Code run during the wait may have navigated elsewhere. That also ends the wait, but changes
  // the count.
  if (!FHasDocument || navigation != FNavigations) throw EQzWebBrowser("The blank page could not be loaded");
}

QVariant TBrowserPage::Evaluate(const QString& script) {
  // A document that is being replaced may never answer; its successor is asked then, within the same time.
  const QDeadlineTimer deadline(FPatience);
  for (;;) {
    // Shared with the callback, which may still come after this call has given up. The optional
    // tells an empty result from no answer.
    const auto answer = std::make_shared<std::optional<QVariant>>();
    const int endedLoads = FEndedLoads;
    runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& value) { *answer = value; });
    WaitUntil([&] { return answer->has_value() || FEndedLoads != endedLoads; }, deadline);
    if (answer->has_value()) return **answer;
  }
}

void TBrowserPage::Execute(const QString& script) { runJavaScript(script, QWebEngineScript::ApplicationWorld); }

bool TBrowserPage::acceptNavigationRequest(const QUrl&, NavigationType, bool isMainFrame) {
  if (isMainFrame) ApplySettings();
  return true;
}

void TBrowserPage::ApplySettings() { settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, FScriptEnabled); }

void TBrowserPage::LoadingChanged(const QWebEngineLoadingInfo& info) {
  if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
  ++FEndedLoads;
  const bool succeeded = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
  // A load that was stopped leaves the document as it was.
  if (info.status() != QWebEngineLoadingInfo::LoadStoppedStatus) FHasDocument = succeeded;
  // The address is tested first, so the end of another load does not use up the mark. A failed
  // blank load does clear it, which lets LoadBlank wake up and report.
  const bool quiet = info.url() == BlankPage() && std::exchange(FBlankLoad, TBlankLoad::None) == TBlankLoad::Quiet;
  if (succeeded && !quiet) OnLoaded(info.url());
}

void TBrowserPage::EngineDied() {
  FEngineDead = true;
  FBlankLoad = TBlankLoad::None;
}

void TBrowserPage::WaitUntil(const std::function<bool()>& condition, const QDeadlineTimer& deadline) {
  const QPointer alive = this;
  const int patience = FPatience;
  QTimer wakeUp;
  // WaitForMoreEvents sleeps until something happens; this timer wakes it about every 10 ms so
  // that the deadline is noticed.
  wakeUp.start(10);
  for (;; QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents)) {
    ProcessMessages();
    // Comes before any use of a member or the condition, since the events just handled may have
    // deleted the page.
    if (!alive) throw EQzWebBrowser("The browser was destroyed");
    if (FEngineDead) throw EQzWebBrowser("The browser engine has stopped");
    // Tested before the deadline, so an answer that arrives at the last moment still counts.
    if (condition()) return;
    if (deadline.hasExpired()) {
      throw EQzWebBrowser(Format("The browser engine has not answered within %d ms", patience));
    }
  }
}

}  // namespace qz::fmx
