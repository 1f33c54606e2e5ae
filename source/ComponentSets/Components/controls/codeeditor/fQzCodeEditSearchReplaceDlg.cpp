#include "controls/codeeditor/fQzCodeEditSearchReplaceDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qz {
namespace {

constexpr int DialogWidth = 421;

}  // namespace

TFrmCodeEditSearchReplaceDlg::TFrmCodeEditSearchReplaceDlg(TComponent* owner)
    : TControl(owner),
      edtReplaceWith(new QLineEdit),
      chkBxPromptOnReplace(new QCheckBox("Prompt on replace")),
      btnOK(new QPushButton("OK")),
      btnReplaceAll(new QPushButton("Replace &All")),
      btnCancel(new QPushButton("Cancel")),
      FFindPage(MakePage(false)),
      FReplacePage(MakePage(true)) {
  setParent(dynamic_cast<QWidget*>(owner), windowFlags());
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);

  auto* column = new QVBoxLayout(this);
  column->addWidget(FFindPage.Sheet);
  column->addWidget(FReplacePage.Sheet);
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

auto TFrmCodeEditSearchReplaceDlg::MakePage(bool replaces) -> TPage {
  const TPage page = {new QWidget,
                      new QLineEdit,
                      new QCheckBox("Case sensitive"),
                      new QCheckBox("Whole words only"),
                      new TRadioGroup("Scope", {"Global", "Selected text"}, Global),
                      new TRadioGroup("Direction", {"Forward", "Backward"}, Forward),
                      new TRadioGroup("Origin", {"From cursor", "Entire scope"}, EntireScope)};

  auto* grid = new QGridLayout(page.Sheet);
  grid->setContentsMargins({});
  auto* texts = new QFormLayout;
  grid->addLayout(texts, 0, 0, 1, 2);
  texts->addRow("Text to find:", page.TextToFind);

  auto* options = new QGroupBox("Options");
  auto* checks = new QVBoxLayout(options);
  checks->addWidget(page.CaseSensitive);
  checks->addWidget(page.WholeWordsOnly);
  if (replaces) {
    texts->addRow("Replace with:", edtReplaceWith);
    checks->addWidget(chkBxPromptOnReplace);
  }

  // For findChild, which also reaches the hidden page.
  const QString name = replaces ? "Replace" : "Search";
  page.Sheet->setObjectName(replaces ? "tsReplace" : "tsFind");
  page.TextToFind->setObjectName("edt" + name + "TextToFind");
  page.CaseSensitive->setObjectName("chkBx" + name + "CaseSensitive");
  page.WholeWordsOnly->setObjectName("chkBx" + name + "WholeWordsOnly");
  options->setObjectName("gb" + name + "Options");
  for (TRadioGroup* group : {page.Scope, page.Direction, page.Origin})
    group->setObjectName("rg" + name + group->title());

  grid->addWidget(options, 1, 0);
  grid->addWidget(page.Direction, 1, 1);
  grid->addWidget(page.Scope, 2, 0);
  grid->addWidget(page.Origin, 2, 1);
  return page;
}

void TFrmCodeEditSearchReplaceDlg::SetDlgType(TFrmCodeEditSearchReplaceDlgType value) {
  FDlgType = value;
  setWindowTitle(Replaces() ? "Replace Text" : "Find Text");
  FFindPage.Sheet->setVisible(!Replaces());
  FReplacePage.Sheet->setVisible(Replaces());
  btnReplaceAll->setVisible(Replaces());
  layout()->activate();
  resize(DialogWidth, sizeHint().height());
}

void TFrmCodeEditSearchReplaceDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edtTextToFind()->setFocus();
  edtTextToFind()->selectAll();
}

}  // namespace qz
