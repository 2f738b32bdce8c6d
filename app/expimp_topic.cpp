/*
 * Builds the Import Topics dialog in code: a read-only file field that the browse button fills,
 * two placement check boxes, and four clash choices with Confirm preselected. Edit1Change enables
 * the options and Okay only while a file name is set, and it runs once at construction so they
 * start disabled. Choice reads the controls back into a TImportChoice.
 */
#include "app/expimp_topic.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorlan {

TExpImp_Topic::TExpImp_Topic(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Import Topics"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Vorlan Import File ( *.vnx )"), this));
  auto* fileRow = new QHBoxLayout;
  Edit1 = new QLineEdit(this);
  // Read-only, so the browse button is the only route to a file name; setText still emits
  // textChanged.
  Edit1->setReadOnly(true);
  Edit1->setMinimumWidth(320);
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setText(QStringLiteral("..."));
  SpeedButton1->setToolTip(QStringLiteral("Browse"));
  fileRow->addWidget(Edit1);
  fileRow->addWidget(SpeedButton1);
  layout->addLayout(fileRow);

  CreateFolders = new QCheckBox(QStringLiteral("Create original folders"), this);
  CreateFolders->setChecked(true);
  ImportedFolder = new QCheckBox(QStringLiteral("Place all in '~Imported~' folder"), this);
  ImportedFolder->setChecked(true);
  layout->addWidget(CreateFolders);
  layout->addWidget(ImportedFolder);

  ReplaceGroup = new QGroupBox(QStringLiteral("Replace existing topics"), this);
  auto* group = new QVBoxLayout(ReplaceGroup);
  SkipIt = new QRadioButton(QStringLiteral("Don't replace, skip it"), ReplaceGroup);
  AddNew = new QRadioButton(QStringLiteral("Don't replace, add new topic"), ReplaceGroup);
  Confirm = new QRadioButton(QStringLiteral("Confirm"), ReplaceGroup);
  Always = new QRadioButton(QStringLiteral("Always"), ReplaceGroup);
  Confirm->setChecked(true);
  for (QRadioButton* b : {SkipIt, AddNew, Confirm, Always}) group->addWidget(b);
  layout->addWidget(ReplaceGroup);

  auto* note = new QLabel(
      QStringLiteral("Exchange files are scrambled with a key that every copy of Vorlan shares: "
                     "they keep text from being read at a glance, nothing more."),
      this);
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* buttons = new QDialogButtonBox(this);
  OkayBtn = buttons->addButton(QStringLiteral("&Okay"), QDialogButtonBox::AcceptRole);
  OkayBtn->setDefault(true);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The default opens a file dialog filtered to *.vnx; because it is a public member, it can be
  // replaced after construction.
  BrowseForFile = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Import Topics"), QString(),
                                        QStringLiteral("Vorlan Export File (*.vnx)"));
  };
  connect(SpeedButton1, &QToolButton::clicked, this, [this] {
    const QString name = BrowseForFile();
    // A cancelled dialog returns an empty name, which keeps the previously chosen file.
    if (!name.isEmpty()) Edit1->setText(name);
  });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  // The field is empty at this point, so the options and Okay start disabled.
  Edit1Change();
}

void TExpImp_Topic::Edit1Change() {
  const bool chosen = !Edit1->text().isEmpty();
  for (QWidget* w :
       std::initializer_list<QWidget*>{CreateFolders, ImportedFolder, ReplaceGroup, OkayBtn}) {
    w->setEnabled(chosen);
  }
}

TImportChoice TExpImp_Topic::Choice() const {
  TImportChoice choice;
  choice.fileName = Edit1->text();
  choice.options.createFolders = CreateFolders->isChecked();
  choice.options.placeInImported = ImportedFolder->isChecked();
  // The checks run in the order Skip, AddNew, Always; kConfirm is the fallback, which also covers
  // no button being checked.
  choice.options.onClash = SkipIt->isChecked()   ? ImportClash::kSkip
                           : AddNew->isChecked() ? ImportClash::kAddNew
                           : Always->isChecked() ? ImportClash::kAlways
                                                 : ImportClash::kConfirm;
  return choice;
}

}  // namespace vorlan
