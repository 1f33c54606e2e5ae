// The code editor, colouring Pascal, beside QPlainTextEdit showing the same file without colours.

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryFile>

#include "Compare.h"
#include "Platform/ui/Strings.h"
#include "controls/codeeditor/uQzCodeEdit.h"
#include "controls/codeeditor/uQzCodePascalParser.h"

using namespace qz;

namespace {

constexpr int LineCount = 100'000;

void Show(QWidget& widget) {
  widget.resize(900, 700);
  widget.show();
  // Handles the pending events here, so that the first layout and paint fall outside the timing.
  QCoreApplication::processEvents();
}

/// Each key with the repaint it causes.
void Press(QWidget& widget, std::initializer_list<Qt::Key> keys) {
  for (Qt::Key key : keys) {
    QKeyEvent event(QEvent::KeyPress, key, {}, key == Qt::Key_A ? "a" : "");
    QCoreApplication::sendEvent(&widget, &event);
    QCoreApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::string text;
  for (int line = 0; line < LineCount; ++line) {
    // Six digits hold every number up to 99,999, so each line takes 71 bytes with its break and
    // the whole text 7,100,000.
    text += Format("  if Count > %06d then Total := Total + Price('item', $FF); { note }\n", line);
  }
  QTemporaryFile file;
  // The file gets its name when it is opened, and it is deleted when main returns.
  QZ_ASSERT(file.open());
  const std::string fileName = file.fileName().toStdString();
  WriteFile(fileName, text);

  TQzCodeEdit editor;
  editor.SetParser(new TQzCodePascalParser(&editor));
  QPlainTextEdit peer;
  peer.setFont(editor.font());
  peer.setLineWrapMode(QPlainTextEdit::NoWrap);
  Show(editor);
  Show(peer);

  const auto open = [&] {
    editor.LoadFromFile(fileName);
    QCoreApplication::processEvents();
  };
  const auto openInPeer = [&] {
    // Reads the file anew on each run, since the editor is given just the name as well.
    peer.setPlainText(ToQString(ReadFile(fileName)));
    QCoreApplication::processEvents();
  };
  bench::Compare("open and paint 100,000 lines", {{"TQzCodeEdit", open}, {"QPlainTextEdit", openInPeer}}, text.size());
  // The colours down there depend on every line above, which the editor reads once.
  const auto openAtEnd = [&] {
    open();
    editor.SetCaret({0, LineCount - 1});
    QCoreApplication::processEvents();
  };
  const auto openAtEndInPeer = [&] {
    openInPeer();
    peer.moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
  };
  bench::Compare("open and paint the last of 100,000 lines",
                 {{"TQzCodeEdit", openAtEnd}, {"QPlainTextEdit", openAtEndInPeer}}, text.size());

  // A second editor, so that the far caret and the near one can be measured in turns without
  // moving a caret between runs.
  TQzCodeEdit atEnd;
  atEnd.SetParser(new TQzCodePascalParser(&atEnd));
  atEnd.LoadFromFile(fileName);
  Show(atEnd);
  // Column 7 lies inside the word Count, so the letter lengthens a name and Enter splits one.
  atEnd.SetCaret({7, LineCount - 1});
  editor.SetCaret({7, 0});
  peer.moveCursor(QTextCursor::End);

  for (const auto& [job, key] : {std::pair("a letter and Backspace", Qt::Key_A), {"Enter and undo", Qt::Key_Return}}) {
    // Builds a job that leaves the text as it found it, so that all runs meet the same document:
    // Backspace takes back the letter, and the widget's own undo takes back Enter. The undo comes
    // as a member pointer because the two classes name it differently. The widget is held by
    // reference and has to outlive the call of Compare.
    const auto keys = [key = key](auto& widget, auto undo) {
      return [&widget, key, undo] {
        if (key == Qt::Key_A) return Press(widget, {key, Qt::Key_Backspace});
        Press(widget, {key});
        (widget.*undo)();
        QCoreApplication::processEvents();
      };
    };
    bench::Compare(job, {{"at line 100,000", keys(atEnd, &TQzCodeEdit::Undo)},
                         {"at line 1", keys(editor, &TQzCodeEdit::Undo)},
                         {"QPlainTextEdit", keys(peer, &QPlainTextEdit::undo)}});
  }
}
