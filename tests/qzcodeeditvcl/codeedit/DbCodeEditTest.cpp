/*
 * Drives a data-bound editor over an in-memory SQLite table and checks what reaches the database,
 * and when. Changes travel from the editor through the data source and data set into the table
 * model, while Stored reads the table by SQL past all of them, so a pending edit and a posted one
 * can be told apart. Each test gets its own fixture and two fresh rows, and starts on the first.
 */
#include <QSqlQuery>
#include <QSqlTableModel>

#include "EditorFixture.h"
#include "controls/codeeditor/uQzDbCodeEdit.h"

namespace qz::test {
namespace {

class DbCodeEdit : public EditorFixture<TQzDbCodeEdit> {
 protected:
  DbCodeEdit() {
    Table.setTable("scripts");
    Table.select();
    DataSet.SetModel(&Table);
    Source.SetDataSet(&DataSet);
    Editor.SetDataSource(&Source);
    // The column is created as "code", so this binding also relies on a lookup that ignores case.
    Editor.SetDataField("Code");
  }

  // Static because it runs while Table is being initialized. The connection carries the running
  // test's name, which keeps the tests' databases apart.
  static QSqlDatabase FreshDatabase() {
    auto database = QSqlDatabase::addDatabase("QSQLITE", testing::UnitTest::GetInstance()->current_test_info()->name());
    database.setDatabaseName(":memory:");
    QZ_ASSERT(database.open());
    QSqlQuery query(database);
    // The check gives the tests a record that the database itself refuses.
    QZ_ASSERT(
        query.exec("create table scripts (id integer primary key, code text check (code not like 'bad%'), data blob)"));
    QZ_ASSERT(query.exec("insert into scripts values (1, 'one', x'C3A9'), (2, 'two', null)"));
    return database;
  }

  /// A column of the table, straight from the database.
  std::string Stored(const QString& column) const {
    // The column may be any SQL expression. Nulls are skipped by group_concat.
    QSqlQuery query("select group_concat(" + column + ", '/') from scripts", Table.database());
    query.next();
    return query.value(0).toString().toStdString();
  }

  // Declared before DataSet and Source, so it outlives both. The editor belongs to the base class
  // and outlives all three.
  QSqlTableModel Table{nullptr, FreshDatabase()};
  TDataSet DataSet;
  TDataSource Source;
};

TEST_F(DbCodeEdit, AnEditReachesTheTableWhenPosted) {
  int loads = 0;
  Editor.OnLoadData = [&](TObject*) { ++loads; };
  Press(Qt::Key_End);
  Type("!?");
  EXPECT_EQ(DataSet.GetState(), dsEdit);
  EXPECT_EQ(Marked(Editor), "one!?|");
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(Stored("code"), "one/two");

  DataSet.Post();
  EXPECT_EQ(Stored("code"), "one!?\r\n/two");
  EXPECT_EQ(DataSet.GetState(), dsBrowse);
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(Editor.CanUndo());
}

TEST_F(DbCodeEdit, CancelRestoresAndMovingOnPosts) {
  Type("a");
  Other.setFocus();
  // Losing the focus writes the text into the field but does not post it.
  EXPECT_EQ(Editor.GetField()->GetAsString(), "aone\r\n");
  DataSet.Cancel();
  EXPECT_EQ(Editor.GetText(), "one\r\n");
  EXPECT_EQ(Stored("code"), "one/two");

  Type("b");
  DataSet.SetRow(1);
  EXPECT_EQ(Editor.GetText(), "two\r\n");
  EXPECT_EQ(Stored("code"), "bone\r\n/two");
}

TEST_F(DbCodeEdit, UndoIsAChangeToo) {
  Press(Qt::Key_Delete);
  Other.setFocus();
  // The field already holds "ne" from the focus change, so the undo must count as a new change or
  // Post would store that.
  Editor.Undo();
  DataSet.Post();
  EXPECT_EQ(Stored("code"), "one\r\n/two");
}

TEST_F(DbCodeEdit, ABlobKeepsTheCaretAndIsStoredAsOne) {
  Editor.SetDataField("data");
  Press(Qt::Key_End);
  Type("a");
  Editor.LoadMemo();
  Type("b");
  DataSet.Cancel();
  // The caret went to column 1, then 2, then 3. Reloading restores the one-column text but leaves
  // the caret, hence two "~".
  EXPECT_EQ(Marked(Editor), "é~~|");

  Editor.SetCharPos(1);
  Type("c");
  DataSet.SetRow(1);
  // C3A9 is "é" in UTF-8, 63 is "c" and 0D0A the line break. The second row gives "null" plus the
  // empty hex of a null.
  EXPECT_EQ(Stored("typeof(data) || hex(data)"), "blobC3A9630D0A/null");
  EXPECT_EQ(Editor.GetText(), "");
}

TEST_F(DbCodeEdit, TypingIntoAnEmptyTableInserts) {
  QSqlQuery("delete from scripts", Table.database());
  Table.select();
  EXPECT_EQ(Editor.GetText(), "");
  Type("new");
  EXPECT_EQ(DataSet.GetState(), dsInsert);
  DataSet.Post();
  EXPECT_EQ(Stored("code"), "new\r\n");
  EXPECT_EQ(Editor.GetText(), "new\r\n");
}

TEST_F(DbCodeEdit, WithoutAutoEditNothingChangesButCopyingWorks) {
  Source.SetAutoEdit(false);
  Press(Qt::Key_End, Qt::ShiftModifier);
  Type("a");
  Press(Qt::Key_Delete);
  Press(Qt::Key_Insert, Qt::ControlModifier);
  // A direct call raises, whereas the keys above are dropped quietly.
  EXPECT_RAISES(Editor.AddTxt("a"), "EAbort: Can't go to editstate");
  EXPECT_EQ(Marked(Editor), "^one|");
  EXPECT_EQ(Clipboard(), "one");
  EXPECT_EQ(DataSet.GetState(), dsBrowse);
}

TEST_F(DbCodeEdit, ReadOnlyByTheApplicationOrTheField) {
  Editor.SetReadOnly(true);
  DataSet.SetRow(1);
  EXPECT_TRUE(Editor.GetReadOnly());
  Editor.SetReadOnly(false);
  EXPECT_FALSE(Editor.GetReadOnly());
  DataSet.FieldByName("code").SetReadOnly(true);
  Type("ax");
  EXPECT_EQ(Marked(Editor), "|two");
  EXPECT_EQ(DataSet.GetState(), dsBrowse);
}

TEST_F(DbCodeEdit, ARefusedTextKeepsTheFocusAndTheEdit) {
  Editor.GetField()->OnValidate = [](std::string_view) { throw EDatabaseError("no good"); };
  Type("bad");
  const ReportedErrors errors;
  Other.setFocus();
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"no good"});
  EXPECT_TRUE(Editor.hasFocus());

  Editor.GetField()->OnValidate = nullptr;
  // Without the handler "badone" gets as far as the table's check. Removing the "d" is enough to
  // pass it.
  EXPECT_RAISES(DataSet.Post(), "EDatabaseError: The model refused the record");
  EXPECT_EQ(Marked(Editor), "bad|one");
  Press(Qt::Key_Backspace);
  DataSet.Post();
  EXPECT_EQ(Stored("code"), "baone\r\n/two");
}

TEST_F(DbCodeEdit, FollowsTheModel) {
  Table.setData(Table.index(0, 1), "changed");
  Table.submit();
  EXPECT_EQ(Editor.GetText(), "changed\r\n");

  Type("lost");
  // The new filter selects again, which drops the typed text instead of posting it.
  Table.setFilter("id = 2");
  EXPECT_EQ(Editor.GetText(), "two\r\n");
  EXPECT_EQ(DataSet.GetState(), dsBrowse);
  EXPECT_EQ(Stored("code"), "changed/two");
}

TEST_F(DbCodeEdit, BindingDuringAnEditShowsTheFieldAndLosingTheSourceEmpties) {
  auto source = std::make_unique<TDataSource>();
  source->SetDataSet(&DataSet);
  DataSet.Edit();
  TQzDbCodeEdit late;
  late.SetDataField("code");
  late.SetDataSource(source.get());
  EXPECT_EQ(late.GetText(), "one\r\n");

  // The editor must let go of a source that dies first.
  source.reset();
  EXPECT_EQ(late.GetDataSource(), nullptr);
  EXPECT_EQ(late.GetText(), "");

  late.SetName("Script");
  late.SetDesigning(true);
  late.EndLoading();
  EXPECT_EQ(late.GetText(), "Script\r\n");
}

}  // namespace
}  // namespace qz::test
