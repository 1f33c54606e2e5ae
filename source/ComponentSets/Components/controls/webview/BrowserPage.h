#pragma once

#include <QDeadlineTimer>
#include <QWebEnginePage>
#include <functional>

#include "Platform/rtl/Event.h"
#include "Platform/rtl/Exception.h"

class QWebEngineLoadingInfo;

namespace qz::fmx {

QZ_EXCEPTION(EQzWebBrowser, Exception);

/// The page of a TQzWebBrowser: it opens no dialogs, and offers the engine's asynchronous work as calls that wait.
///
/// Those calls handle the application's events meanwhile. They raise EQzWebBrowser when the engine dies, when it has
/// not answered after two minutes in all (however often the page is replaced meanwhile), and when an event destroys
/// the page.
class TBrowserPage : public QWebEnginePage {
 public:
  explicit TBrowserPage(QObject* parent);

  /// Fires from inside the engine for each page that has loaded, except those of LoadBlank.
  Event<const QUrl&> OnLoaded;

  bool HasDocument() const { return FHasDocument; }
  /// How long one call waits in all, in milliseconds.
  int GetPatience() const { return FPatience; }
  void SetPatience(int milliseconds) { FPatience = milliseconds; }
  /// Counts from the next load.
  void SetScriptEnabled(bool value) { FScriptEnabled = value; }

  void Navigate(const QUrl& url);
  /// Waits for a new, empty document. Also raises when that load fails or another one replaces it.
  void LoadBlank();
  /// Waits for the value of a script, which runs apart from the page's own scripts and even when those are off.
  QVariant Evaluate(const QString& script);
  /// Runs such a script without waiting.
  void Execute(const QString& script);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }

 private:
  enum class TBlankLoad { None, Announced, Quiet };

  void ApplySettings();
  void LoadingChanged(const QWebEngineLoadingInfo& info);
  void EngineDied();
  void WaitUntil(const std::function<bool()>& condition, const QDeadlineTimer& deadline);

  /// The load of about:blank that is under way.
  TBlankLoad FBlankLoad = TBlankLoad::None;
  int FNavigations = 0;
  int FEndedLoads = 0;
  bool FHasDocument = false;
  bool FEngineDead = false;
  bool FScriptEnabled = true;
  int FPatience = 120'000;
};

}  // namespace qz::fmx
