#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "../Marked.h"
#include "controls/codeeditor/uQzCodeEdit.h"
#include "support/UiTesting.h"

namespace qz::test {

/// An active window with a focused editor, and another control to take the focus.
template <class Control = TQzCodeEdit>
class EditorFixture : public testing::Test {
 protected:
  EditorFixture() {
    auto* layout = new QVBoxLayout(&Form);
    layout->addWidget(&Editor);
    layout->addWidget(&Other);
    Form.resize(480, 320);
    ShowActive(Form);
    Editor.setFocus();
  }

  /// Also runs what the key posts.
  void Press(int key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(&Editor, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
  }
  void Type(const QString& text) { QTest::keyClicks(&Editor, text); }

  /// Of a visible cell, worked out without the editor's help.
  QRect Cell(int column, int row) const {
    const QSize size = Editor.GetCellSize();
    return {QPoint((Editor.GetShowGuttor() ? 22 : 2) + column * size.width(), row * size.height()), size};
  }
  static std::string Clipboard() { return QApplication::clipboard()->text().toStdString(); }

  TForm Form;
  Control Editor{&Form};
  QLineEdit Other;
};

inline std::string NumberedLines(int count) {
  std::string text;
  for (int line = 0; line < count; ++line) text += Format("line %d\n", line);
  return text;
}

}  // namespace qz::test
