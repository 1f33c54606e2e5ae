/*
 * Edits a text column of a database record in a code editor. The text passes from SQLite through a
 * Qt table model, a dataset and a data source to the editor; Post sends the edit back, and a fresh
 * query prints what was stored.
 */
#include <QApplication>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <iostream>

#include "controls/codeeditor/uQzDbCodeEdit.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  auto database = QSqlDatabase::addDatabase("QSQLITE");
  // The database lives in memory and vanishes with its connection.
  database.setDatabaseName(":memory:");
  if (!database.open()) return 1;
  QSqlQuery query("create table scripts (id integer primary key, code text)");
  query.exec("insert into scripts values (1, 'delete from sessions')");

  QSqlTableModel table;
  table.setTable("scripts");
  table.select();

  qz::TDataSet scripts;
  scripts.SetModel(&table);
  qz::TDataSource source;
  source.SetDataSet(&scripts);

  qz::TQzDbCodeEdit editor;
  editor.SetDataSource(&source);
  editor.SetDataField("code");

  editor.InsertCode(0, 0, "-- nightly\n");  // like typing, this starts editing the record
  scripts.Post();                           // or Cancel

  query.exec("select code from scripts");
  query.next();
  std::cout << "stored: " << query.value(0).toString().toStdString();
}
