#include <QApplication>
#include <iostream>

#include "controls/codeeditor/uQzCodeEdit.h"
#include "controls/codeeditor/uQzCodeSqlParser.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);

  qz::TQzCodeEdit editor;                               // a QWidget: put it in any layout
  editor.SetParser(new qz::TQzCodeSqlParser(&editor));  // owned by the editor
  editor.SetText("select * from orders");
  editor.show();

  editor.Select({7, 0}, {8, 0});  // {column, line}
  editor.DeleteSelected(qz::ctDelete);
  editor.InsertText(qz::ctPaste, "id");
  std::cout << editor.GetText();  // select id from orders
}
