// The main window's option commands around schemes and templates, and the user tools menu.

#include <QAction>
#include <QComboBox>
#include <QDir>

#include "app/busy_cursor.h"
#include "app/vorlan_editor.h"
#include "editor/code_template_editor.h"
#include "editor/file_assoc_dialogs.h"
#include "editor/syntax_ed_form.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "settings/breggy.h"
#include "tools/tools_dialogs.h"
#include "tools/user_tools_menu.h"

namespace vorlan {

// OptionsAsk and ExecDialog are members, so every dialog and question in these commands goes
// through them. Here they become the real prompter and a modal exec.
void TVorlan_Editor::WireOptionCommands() {
  OptionsAsk = TAsk::Real(this);
  OptionsAsk.Message = [this](const QString& caption, const QString& text, QMessageBox::Icon icon,
                              QMessageBox::StandardButtons buttons) {
    return prompter_->Message(caption, text, icon, buttons);
  };
  ExecDialog = [](QDialog& dialog) { return dialog.exec(); };
  TMainMenus& m = Menus;
  connect(m.CodeTemplate1, &QAction::triggered, this,
          [this] { Run([this] { CodeTemplate1Click(); }); });
  connect(m.Syntax1, &QAction::triggered, this, [this] { Run([this] { Syntax1Click(); }); });
  connect(m.SyntaxSchemes1, &QAction::triggered, this,
          [this] { Run([this] { SyntaxSchemes1Click(); }); });
  connect(m.FileAssociations1, &QAction::triggered, this,
          [this] { Run([this] { FileAssociations1Click(); }); });

  // The menu asks through OptionsAsk as it stands when a tool runs.
  TAsk toolsAsk;
  // These lambdas read OptionsAsk through this at call time rather than copying it now.
  toolsAsk.Message = [this](const QString& caption, const QString& text, QMessageBox::Icon icon,
                            QMessageBox::StandardButtons buttons) {
    return OptionsAsk.Message(caption, text, icon, buttons);
  };
  toolsAsk.FileName = [this](const TFileChoice& c) { return OptionsAsk.FileName(c); };
  userTools_ = new TUserToolsMenu(m.UserToolsMenu, m.Configure1, toolsAsk, this);
  // A tools configuration counts as done only when its dialog is accepted.
  userTools_->RunConfig = [this](TTools_Config& dialog) {
    return ExecDialog(dialog) == QDialog::Accepted;
  };
  // The active memo is used, else the topic memo. A memo without a source gives an empty path.
  // CurLine is one-based, so a cursor on the first line gives 1.
  userTools_->Context = [this] {
    TDCMemo* memo = editCommands_.ActiveMemo() ? editCommands_.ActiveMemo() : TopicSheet->TopicMemo;
    TToolContext c;
    if (TMemoSource* source = memo->MemoSource()) c.FilePath = source->FileName();
    c.SelText = memo->selectedText();
    int line = 0, index = 0;
    memo->getCursorPosition(&line, &index);
    c.CurLine = line + 1;
    return c;
  };
  // The tools menu is built once here, inside Run.
  Run([this] { userTools_->RebuildToolsMenu(); });
}

void TVorlan_Editor::LoadTopicCodeTemplates() {
  // A memo without a scheme passes an empty path. Both topic views get the same templates.
  const auto scheme = TopicSheet->TopicMemoSource->SyntaxScheme();
  const QString path = scheme ? catalogue_.FindScheme(scheme->Name).Path : QString();
  LoadCodeTemplates(TopicSheet->TopicMemo, TopicSheet->DCMemo1, path);
}

void TVorlan_Editor::ReapplyFileSyntax() {
  // The busy cursor covers the whole refill of the file pages.
  const TBusyCursor busy;
  RefillFilePages();  // every file page chooses its scheme by extension again
}

void TVorlan_Editor::CodeTemplate1Click() {
  // The source editor: the focused view, else the topic view, when it has templates.
  TDCMemo* source = nullptr;
  // The candidates are tried in order: active memo, topic memo, active file memo. The first whose
  // templates type is not None wins. If none qualify, the editor starts on an empty file name.
  for (TDCMemo* m :
       {editCommands_.ActiveMemo(), TopicSheet->TopicMemo, filePages_->ActiveFileMemo()}) {
    if (m && m->TemplatesType() != TTemplatesType::None) {
      source = m;
      break;
    }
  }
  // The template editor is made once and reused; each call only updates its schemes folder.
  if (!templateEditor_) templateEditor_ = std::make_unique<TCode_Template_Editor>(OptionsAsk, this);
  templateEditor_->SetSchemesPath(catalogue_.SchemesPath());
  QString file;
  if (source && source->MemoSource() && source->MemoSource()->SyntaxScheme()) {
    file = TemplateFileFor(catalogue_.FindScheme(source->MemoSource()->SyntaxScheme()->Name).Path);
  }
  templateEditor_->StartOn(file);
  // Templates are reloaded, for the topic views and the active file page, only when the dialog is
  // accepted.
  if (ExecDialog(*templateEditor_) == QDialog::Accepted) {
    LoadTopicCodeTemplates();
    filePages_->LoadActivePageTemplates();
  }
}

void TVorlan_Editor::Syntax1Click() {
  TDCMemo* memo = editCommands_.ActiveMemo() ? editCommands_.ActiveMemo() : TopicSheet->TopicMemo;
  const QString topicName = TopicSheet->SyntaxCBox->currentText();
  // The page scheme name comes from the first page in Pages(). With no pages it is "{none}".
  const QString pageSchemeName = filePages_->Pages().empty()
                                     ? QStringLiteral("{none}")
                                     : filePages_->Pages().front()->SyntaxCBox->currentText();
  // This picks which box's name locates the scheme file: the topic box for either topic view,
  // otherwise the page box.
  const bool topicView = memo == TopicSheet->TopicMemo || memo == TopicSheet->DCMemo1;
  if (!syntaxEdForm_) syntaxEdForm_ = std::make_unique<TSyntaxEdForm>(OptionsAsk, this);
  TSyntaxEdForm& form = *syntaxEdForm_;
  form.SetSample(memo->text());
  QString fileName;
  std::shared_ptr<TSyntaxScheme> copy;
  if (TMemoSource* source = memo->MemoSource(); source && source->SyntaxScheme()) {
    // The form edits a copy, so the memo's scheme stays as it was until the rescan reapplies
    // schemes from the folder.
    copy = std::make_shared<TSyntaxScheme>(*source->SyntaxScheme());
    form.SetEditedScheme(copy);
    // The scheme file of the box that belongs to the memo's editor.
    fileName = catalogue_.FindScheme(topicView ? topicName : pageSchemeName).Path;
  }
  form.SetSchemesPath(catalogue_.SchemesPath());
  form.SetSchemeFileName(fileName);
  // Whatever the dialog did (also when it ended with an error), the schemes are read again
  // from the folder and applied by name.
  struct Rescan {
    // The destructor runs on every way out of Syntax1Click, including an exception from
    // ExecDialog, because rescan is a local object.
    TVorlan_Editor* w;
    QString topicName;
    ~Rescan() {
      w->Run([this] {
        w->update();
        w->catalogue_.RescanSchemes();
        QComboBox* box = w->TopicSheet->SyntaxCBox;
        // The blocker keeps setCurrentIndex from firing the box's change handlers;
        // ApplyTopicSyntax then applies the choice once.
        const QSignalBlocker block(box);
        // If the name is gone from the rescanned folder, findText gives -1 and the box is left
        // with no current item.
        box->setCurrentIndex(box->findText(topicName, Qt::MatchFixedString));
      });
      w->ApplyTopicSyntax();
      w->Run([this] { w->ReapplyFileSyntax(); });
    }
  } rescan{this, topicName};
  ExecDialog(form);
}

void TVorlan_Editor::SyntaxSchemes1Click() {
  const QString current = catalogue_.SchemesPath();
  TFileChoice choice;
  choice.caption = QStringLiteral("Select Syntax Schemes Folder  (*.sch)");
  choice.start = current;
  choice.folder = true;
  const std::optional<QString> chosen = OptionsAsk.FileName(choice);
  // Nothing happens on cancel, on an empty choice, or when QDir compares the choice equal to the
  // current folder.
  if (!chosen || chosen->isEmpty() || QDir(*chosen) == QDir(current)) return;
  WriteSchemesPath(*chosen);
  // The current scheme name is read before the rescan so it can be selected again afterwards.
  const QString topicName = TopicSheet->SyntaxCBox->currentText();
  catalogue_.RescanSchemes();
  {
    QComboBox* box = TopicSheet->SyntaxCBox;
    const QSignalBlocker block(box);
    const int index = box->findText(topicName, Qt::MatchFixedString);
    // A name missing from the new folder falls back to the first entry.
    box->setCurrentIndex(index < 0 ? 0 : index);
  }
  ApplyTopicSyntax();
  ReapplyFileSyntax();
}

void TVorlan_Editor::FileAssociations1Click() {
  // The dialog is made once. The scheme list is taken from the topic syntax box on each call.
  if (!fileAssoc_) fileAssoc_ = std::make_unique<TEdit_FileAssoc>(this);
  QStringList schemes;
  for (int i = 0; i < TopicSheet->SyntaxCBox->count(); ++i) {
    schemes << TopicSheet->SyntaxCBox->itemText(i);
  }
  fileAssoc_->Open(schemes);
  // Files choose their schemes again only when the associations are accepted.
  if (ExecDialog(*fileAssoc_) == QDialog::Accepted) ReapplyFileSyntax();
}

}  // namespace vorlan
