#include "controls/webview/uQzWebBrowser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"

namespace qz::fmx {
namespace {

constexpr char ReadSourceScript[] =
    "document.body ? (document.body.parentElement ?? document.body).outerHTML"
    "              : new XMLSerializer().serializeToString(document)";

// The parser may still be waiting for a script in the head, in which case the body comes later.
QString WithBody(const QString& statement) {
  return QString(
             "{ const apply = () => { const body = document.body; if (body) %1; };"
             "  if (document.body) apply(); else document.addEventListener('DOMContentLoaded', apply); }")
      .arg(statement);
}

QString FlatScript(bool flat) { return WithBody(flat ? "body.style.border = 'none'" : "body.style.border = ''"); }

QString EditScript(bool editable) {
  return WithBody(QString("body.setAttribute('contentEditable', '%1')").arg(editable ? "true" : "false"));
}

// Not setHtml, which goes through a data: address and so fails beyond 2 MB.
QString WriteScript(std::string_view html) {
  const QByteArray arguments = QJsonDocument(QJsonArray{ToQString(html)}).toJson(QJsonDocument::Compact);
  return "document.open(); document.write(..." + QString::fromUtf8(arguments) + "); document.close();";
}

}  // namespace

void TQzWebBrowser::Initialize() {
  if (FPage) return;
  auto* view = new QWebEngineView(this);
  FView = view;
  FPage = new TBrowserPage(view);
  FPage->SetScriptEnabled(FScriptEnabled);
  // Later, outside the engine: a handler that reads Source needs the engine to carry on.
  FPage->OnLoaded = [this](const QUrl& url) { QTimer::singleShot(0, this, Guard([this, url] { PageLoaded(url); })); };
  view->setPage(FPage);
  view->setEnabled(!GetComponentState().Contains(csDesigning));
  setFocusProxy(view);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(view);
  Navigate("about:blank");
}

void TQzWebBrowser::Navigate(std::string_view url) { Page().Navigate(QUrl::fromUserInput(ToQString(url))); }

std::string TQzWebBrowser::GetSource() {
  return Page().HasDocument() ? Page().Evaluate(ReadSourceScript).toString().toStdString() : std::string();
}

void TQzWebBrowser::SetSource(std::string_view html) {
  const QString write = WriteScript(html);
  // A new document, so that the text inherits neither the rights nor the script variables of the one before.
  Page().LoadBlank();
  Page().Evaluate(write + FlatScript(FFlat) + (FEditState ? EditScript(true) : QString()));
}

void TQzWebBrowser::SetFlat(bool value) {
  FFlat = value;
  if (FPage && FPage->HasDocument()) FPage->Execute(FlatScript(value));
}

void TQzWebBrowser::SetEditState(bool value) {
  if (value == FEditState) return;
  if (!Page().HasDocument()) Clear();
  if (!Page().HasDocument()) throw EQzWebBrowser("No document loaded");
  Page().Evaluate(EditScript(value));
  FEditState = value;
}

void TQzWebBrowser::SetScriptEnabled(bool value) {
  FScriptEnabled = value;
  if (FPage) FPage->SetScriptEnabled(value);
}

void TQzWebBrowser::Repaint() {
  if (FView && isVisible()) FView->update();
}

TBrowserPage& TQzWebBrowser::Page() const {
  if (!FPage) throw EQzWebBrowser("The browser has not been initialized");
  return *FPage;
}

void TQzWebBrowser::PageLoaded(const QUrl& url) {
  if (FEditState) FPage->Execute(EditScript(true));
  const std::string address = url.toString().toStdString();
  const QPointer alive = this;
  OnNavigateComplete(this, address);
  if (alive) OnDocumentComplete(this, address);
}

}  // namespace qz::fmx
