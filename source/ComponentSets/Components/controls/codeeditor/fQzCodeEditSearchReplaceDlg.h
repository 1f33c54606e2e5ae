#pragma once

#include <QDialog>

#include "Platform/ui/Control.h"
#include "controls/codeeditor/view/RadioGroup.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qz {

enum class TFrmCodeEditSearchReplaceDlgType { search, replace };

/// The editor's find and replace dialog. Each of its two pages keeps its own settings; `pcMain` shows one of them and
/// has no tabs. The controls are the dialog's children, and carry their names as object names too.
class TFrmCodeEditSearchReplaceDlg : public TControl<QDialog> {
 public:
  /// What `exec()` answers for Replace All, besides Accepted and Rejected.
  static constexpr int ReplaceAllResult = 14;
  /// The items of the radio groups.
  enum { Global, SelectedText };
  enum { Forward, Backward };
  enum { FromCursor, EntireScope };

  /// Opens over the owner when that is a widget, in the search layout.
  explicit TFrmCodeEditSearchReplaceDlg(TComponent* owner = nullptr);

  TFrmCodeEditSearchReplaceDlgType GetDlgType() const { return FDlgType; }
  /// Shows the page of that type, and Replace All only for replacing.
  void SetDlgType(TFrmCodeEditSearchReplaceDlgType value);

  /// The controls of the current page.
  QLineEdit* edtTextToFind() const { return Replaces() ? edtReplaceTextToFind : edtSearchTextToFind; }
  QCheckBox* chkBxCaseSensitive() const { return Replaces() ? chkBxReplaceCaseSensitive : chkBxSearchCaseSensitive; }
  QCheckBox* chkBxWholeWordsOnly() const { return Replaces() ? chkBxReplaceWholeWordsOnly : chkBxSearchWholeWordsOnly; }
  TRadioGroup* rgScope() const { return Replaces() ? rgReplaceScope : rgSearchScope; }
  TRadioGroup* rgDirection() const { return Replaces() ? rgReplaceDirection : rgSearchDirection; }
  TRadioGroup* rgOrigin() const { return Replaces() ? rgReplaceOrigin : rgSearchOrigin; }

  QStackedWidget* const pcMain;

  QWidget* const tsFind;
  QLabel* const lblTextToFind;
  QLineEdit* const edtSearchTextToFind;
  QGroupBox* const gbSearchOptions;
  QCheckBox* const chkBxSearchCaseSensitive;
  QCheckBox* const chkBxSearchWholeWordsOnly;
  TRadioGroup* const rgSearchScope;
  TRadioGroup* const rgSearchDirection;
  TRadioGroup* const rgSearchOrigin;

  QWidget* const tsReplace;
  QLabel* const Label1;
  QLineEdit* const edtReplaceTextToFind;
  QLabel* const lblReplaceWith;
  QLineEdit* const edtReplaceWith;
  QGroupBox* const gbReplaceOptions;
  QCheckBox* const chkBxReplaceCaseSensitive;
  QCheckBox* const chkBxReplaceWholeWordsOnly;
  QCheckBox* const chkBxPromptOnReplace;
  TRadioGroup* const rgReplaceScope;
  TRadioGroup* const rgReplaceDirection;
  TRadioGroup* const rgReplaceOrigin;

  QPushButton* const btnOK;
  QPushButton* const btnReplaceAll;
  QPushButton* const btnCancel;

 protected:
  /// Focuses the page's text to find, all of it selected.
  void showEvent(QShowEvent* event) override;

 private:
  bool Replaces() const { return FDlgType == TFrmCodeEditSearchReplaceDlgType::replace; }

  TFrmCodeEditSearchReplaceDlgType FDlgType = TFrmCodeEditSearchReplaceDlgType::search;
};

}  // namespace qz
