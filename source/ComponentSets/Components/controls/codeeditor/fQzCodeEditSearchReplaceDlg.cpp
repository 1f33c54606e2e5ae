#include "controls/codeeditor/fQzCodeEditSearchReplaceDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace qz {
namespace {

constexpr int DialogWidth = 421;

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

TRadioGroup* ScopeGroup(const char* name) {
  return Named(new TRadioGroup("Scope", {"Global", "Selected text"}, TFrmCodeEditSearchReplaceDlg::Global), name);
}
TRadioGroup* DirectionGroup(const char* name) {
  return Named(new TRadioGroup("Direction", {"Forward", "Backward"}, TFrmCodeEditSearchReplaceDlg::Forward), name);
}
TRadioGroup* OriginGroup(const char* name) {
  return Named(new TRadioGroup("Origin", {"From cursor", "Entire scope"}, TFrmCodeEditSearchReplaceDlg::EntireScope),
               name);
}

/// Lays out one page: the texts on top, then options and direction, then scope and origin.
void LayOut(QWidget* page, std::initializer_list<std::pair<QLabel*, QLineEdit*>> texts, QGroupBox* options,
            std::initializer_list<QCheckBox*> checks, TRadioGroup* scope, TRadioGroup* direction, TRadioGroup* origin) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins({});
  auto* form = new QFormLayout;
  for (const auto& [label, edit] : texts) {
    label->setBuddy(edit);
    form->addRow(label, edit);
  }
  grid->addLayout(form, 0, 0, 1, 2);
  auto* column = new QVBoxLayout(options);
  for (QCheckBox* check : checks) column->addWidget(check);
  grid->addWidget(options, 1, 0);
  grid->addWidget(direction, 1, 1);
  grid->addWidget(scope, 2, 0);
  grid->addWidget(origin, 2, 1);
}

}  // namespace

TFrmCodeEditSearchReplaceDlg::TFrmCodeEditSearchReplaceDlg(TComponent* owner)
    : TControl(owner),
      pcMain(Named(new QStackedWidget, "pcMain")),
      tsFind(Named(new QWidget, "tsFind")),
      lblTextToFind(Named(new QLabel("Text to find:"), "lblTextToFind")),
      edtSearchTextToFind(Named(new QLineEdit, "edtSearchTextToFind")),
      gbSearchOptions(Named(new QGroupBox("Options"), "gbSearchOptions")),
      chkBxSearchCaseSensitive(Named(new QCheckBox("Case sensitive"), "chkBxSearchCaseSensitive")),
      chkBxSearchWholeWordsOnly(Named(new QCheckBox("Whole words only"), "chkBxSearchWholeWordsOnly")),
      rgSearchScope(ScopeGroup("rgSearchScope")),
      rgSearchDirection(DirectionGroup("rgSearchDirection")),
      rgSearchOrigin(OriginGroup("rgSearchOrigin")),
      tsReplace(Named(new QWidget, "tsReplace")),
      Label1(Named(new QLabel("Text to find:"), "Label1")),
      edtReplaceTextToFind(Named(new QLineEdit, "edtReplaceTextToFind")),
      lblReplaceWith(Named(new QLabel("Replace with:"), "lblReplaceWith")),
      edtReplaceWith(Named(new QLineEdit, "edtReplaceWith")),
      gbReplaceOptions(Named(new QGroupBox("Options"), "gbReplaceOptions")),
      chkBxReplaceCaseSensitive(Named(new QCheckBox("Case sensitive"), "chkBxReplaceCaseSensitive")),
      chkBxReplaceWholeWordsOnly(Named(new QCheckBox("Whole words only"), "chkBxReplaceWholeWordsOnly")),
      chkBxPromptOnReplace(Named(new QCheckBox("Prompt on replace"), "chkBxPromptOnReplace")),
      rgReplaceScope(ScopeGroup("rgReplaceScope")),
      rgReplaceDirection(DirectionGroup("rgReplaceDirection")),
      rgReplaceOrigin(OriginGroup("rgReplaceOrigin")),
      btnOK(Named(new QPushButton("OK"), "btnOK")),
      btnReplaceAll(Named(new QPushButton("Replace &All"), "btnReplaceAll")),
      btnCancel(Named(new QPushButton("Cancel"), "btnCancel")) {
  setParent(dynamic_cast<QWidget*>(owner), windowFlags());
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);

  LayOut(tsFind, {{lblTextToFind, edtSearchTextToFind}}, gbSearchOptions,
         {chkBxSearchCaseSensitive, chkBxSearchWholeWordsOnly}, rgSearchScope, rgSearchDirection, rgSearchOrigin);
  LayOut(tsReplace, {{Label1, edtReplaceTextToFind}, {lblReplaceWith, edtReplaceWith}}, gbReplaceOptions,
         {chkBxReplaceCaseSensitive, chkBxReplaceWholeWordsOnly, chkBxPromptOnReplace}, rgReplaceScope,
         rgReplaceDirection, rgReplaceOrigin);
  pcMain->addWidget(tsFind);
  pcMain->addWidget(tsReplace);

  auto* column = new QVBoxLayout(this);
  column->addWidget(pcMain);
  auto* buttons = new QHBoxLayout;
  column->addLayout(buttons);
  buttons->addStretch();
  for (const auto& [button, result] :
       {std::pair<QPushButton*, int>{btnOK, Accepted}, {btnReplaceAll, ReplaceAllResult}, {btnCancel, Rejected}}) {
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
  }
  btnOK->setDefault(true);
  SetDlgType(FDlgType);
}

void TFrmCodeEditSearchReplaceDlg::SetDlgType(TFrmCodeEditSearchReplaceDlgType value) {
  FDlgType = value;
  setWindowTitle(Replaces() ? "Replace Text" : "Find Text");
  // A stacked widget is as tall as its tallest page, which the find layout must not be.
  for (QWidget* page : {tsFind, tsReplace}) {
    const bool shown = page == (Replaces() ? tsReplace : tsFind);
    page->setSizePolicy(QSizePolicy::Preferred, shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  }
  pcMain->setCurrentWidget(Replaces() ? tsReplace : tsFind);
  btnReplaceAll->setVisible(Replaces());
  pcMain->updateGeometry();
  layout()->invalidate();
  layout()->activate();
  resize(DialogWidth, sizeHint().height());
}

void TFrmCodeEditSearchReplaceDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edtTextToFind()->setFocus();
  edtTextToFind()->selectAll();
}

}  // namespace qz
