#pragma once

#include <string>
#include <string_view>

#include "Platform/ui/Control.h"
#include "controls/webview/BrowserPage.h"

namespace qz::fmx {

using TQzWebBrowserOnComplete = Event<TObject*, const std::string&>;

/// Shows HTML. Navigate, Document, Source, Clear and EditState raise EQzWebBrowser before Initialize.
///
/// Source, Clear and EditState wait for the engine and handle the application's events meanwhile. They raise
/// EQzWebBrowser when the engine dies, when it has not answered after two minutes in all (a page that keeps
/// replacing itself never does), or when one of those events destroys the control.
class TQzWebBrowser : public TControl<QWidget> {
 public:
  explicit TQzWebBrowser(TComponent* owner = nullptr) : TControl(owner) {}

  /// These fire in this order, with the address, once a page has loaded. A load that fails fires neither.
  TQzWebBrowserOnComplete OnNavigateComplete, OnDocumentComplete;

  /// Starts the browser on about:blank. In a designer it takes no input. A second call does nothing.
  void Initialize();
  /// Starts to load an address or an absolute file name.
  void Navigate(std::string_view url);
  /// The engine's page, which the control owns.
  QWebEnginePage* GetDocument() const { return &Page(); }

  /// The document as it is now, edits and Flat's style included, and not the text that was written. Empty while no
  /// document has loaded.
  std::string GetSource();
  /// Replaces the document with this HTML, at the address about:blank. Fires no events.
  void SetSource(std::string_view html);
  void Clear() { SetSource("<html><body></body></html>"); }

  /// Whether the body is shown without a border.
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool value);
  /// Whether the user can edit the body.
  bool GetEditState() const { return FEditState; }
  void SetEditState(bool value);
  /// Counts from the next page or Source on.
  bool GetScriptEnabled() const { return FScriptEnabled; }
  void SetScriptEnabled(bool value);

  void Repaint();

 private:
  TBrowserPage& Page() const;
  void PageLoaded(const QUrl& url);

  QWidget* FView = nullptr;
  TBrowserPage* FPage = nullptr;
  bool FFlat = true;
  bool FEditState = false;
  bool FScriptEnabled = true;
};

}  // namespace qz::fmx
