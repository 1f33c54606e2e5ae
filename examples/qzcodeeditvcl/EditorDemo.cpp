// editor-demo [file]: opens a file with the tokenizer for its extension.

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <iostream>

#include "controls/codeeditor/uQzCodeEdit.h"
#include "controls/codeeditor/uQzCodeJSParser.h"
#include "controls/codeeditor/uQzCodePascalParser.h"
#include "controls/codeeditor/uQzCodeSqlParser.h"
#include "controls/codeeditor/uQzCodeVBParser.h"
#include "controls/codeeditor/uQzCodeXmlParser.h"

using namespace qz;

// Chooses by the suffix alone, ignoring case, so UNIT1.PAS gets the Pascal parser. Only the part
// after the last dot counts: orders.sql.xml is taken as XML. An empty file name or an unlisted
// suffix falls through to the plain TQzLangParser, so the caller gets a parser in each case.
static TQzLangParser* CreateParser(const QString& fileName, TComponent* owner) {
  const auto isOneOf = [suffix = QFileInfo(fileName).suffix()](const QStringList& suffixes) {
    return suffixes.contains(suffix, Qt::CaseInsensitive);
  };
  if (isOneOf({"pas", "pp"})) return new TQzCodePascalParser(owner);
  if (isOneOf({"vb", "vbs", "bas"})) return new TQzCodeVBParser(owner);
  if (isOneOf({"js", "json"})) return new TQzCodeJSParser(owner);
  if (isOneOf({"xml", "xsd", "xsl", "wsdl"})) return new TQzCodeXMLParser(owner);
  if (isOneOf({"sql"})) return new TQzCodeSqlParser(owner);
  return new TQzLangParser(owner);
}

int main(int argc, char** argv) try {
  QApplication application(argc, argv);
  QCommandLineParser arguments;
  arguments.addHelpOption();
  arguments.addPositionalArgument("file", "The file to open. It is never written.", "[file]");
  arguments.addOption({"screenshot", "Saves a picture of the window and quits.", "image"});
  arguments.process(application);
  // Without a file argument, value(0) gives an empty string instead of reading past the end of the
  // list.
  const QString fileName = arguments.positionalArguments().value(0);

  QMainWindow window;
  auto* editor = new TQzCodeEdit;
  window.setCentralWidget(editor);
  window.setWindowTitle(QFileInfo(fileName).fileName());
  editor->SetParser(CreateParser(fileName, editor));
  editor->OnCursorChange = [&](TObject*) {
    window.statusBar()->showMessage(QString("%1    Line %2, column %3    Ctrl+F find, Ctrl+R replace, F3 next")
                                        .arg(editor->GetParser().GetLanguage().c_str())
                                        .arg(editor->GetLinePos() + 1)
                                        .arg(editor->GetCharPos() + 1));
  };
  if (!fileName.isEmpty()) editor->LoadFromFile(fileName.toStdString());
  window.resize(760, 400);
  window.show();
  editor->setFocus();

  if (arguments.isSet("screenshot")) {
    // The timer fires only once exec runs the event loop. That matters for the exit call, which
    // has no effect before the loop has started. The exit code is 0 if the picture was saved and 1
    // if not.
    QTimer::singleShot(0, [&] {
      std::cout << editor->GetParser().GetLanguage() << '\n';
      application.exit(window.grab().save(arguments.value("screenshot")) ? 0 : 1);
    });
  }
  return application.exec();
} catch (const Exception& error) {
  std::cerr << error.GetMessage() << '\n';
  return 1;
}
