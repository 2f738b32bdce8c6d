#pragma once

// The Editor Options dialog `TEditor_Options`: shows the settings of one editor view (the
// target), tries them on it (Apply), stores them as a named configuration in force for the
// topic editor or for file pages (Okay), offers the stored configurations and deletes them.
// Cancel puts back what the target had when the dialog opened.

#include <QDialog>
#include <QToolButton>
#include <functional>
#include <vector>

#include "app/editor_config_names.h"
#include "app/prompter.h"
#include "settings/editor_config_record.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QScrollArea;
class QAction;

namespace vorlan {

class TDCMemo;

/// A colour button holding a Windows colour value (system colours keep their value).
class TColorBox : public QToolButton {
  Q_OBJECT

 public:
  explicit TColorBox(QWidget* parent = nullptr);
  uint32_t Value() const { return value_; }
  void SetValue(uint32_t value);

 signals:
  void ValueChanged();

 private:
  void Choose();
  uint32_t value_ = 0;
};

class TEditor_Options : public QDialog {
  Q_OBJECT

 public:
  struct Host {
    TPrompter* prompter = nullptr;
    TEditorConfigNames* names = nullptr;
    /// The views of the open file pages (both views of each page).
    std::function<std::vector<TDCMemo*>()> filePageViews;
  };

  /// `target` is the view whose settings are shown; `topicTarget` tells whether it is the topic
  /// editor. The dialog deletes itself when closed.
  TEditor_Options(TDCMemo* target, bool topicTarget, Host host, QWidget* parent = nullptr);

  /// `ConfigToDialog`.
  void ConfigToDialog(const EditorConfigRecord& record);
  /// The record the controls describe.
  EditorConfigRecord DialogToConfig() const;

  // Controls, named as on the form.
  QTabWidget* PageControl = nullptr;
  QComboBox* ConfigName_CB = nullptr;
  QAction* DeleteConfiguration1 = nullptr;
  QPushButton* Button1 = nullptr;  // "&Okay"
  QPushButton* Button2 = nullptr;  // "&Cancel"
  QPushButton* Button3 = nullptr;  // "&Apply"
  QLineEdit* BlockIndentE = nullptr;
  QLineEdit* SpacesInTabE = nullptr;
  QLineEdit* TabStopsE = nullptr;
  QLineEdit* UndoLimitE = nullptr;
  QComboBox* KeyMapping_DL = nullptr;
  QSpinBox* GutterWidth_SE = nullptr;
  QSpinBox* Margin_SE = nullptr;
  QComboBox* Font_CB = nullptr;
  QSpinBox* FontSize_SE = nullptr;
  QComboBox* Bk_Options_DL = nullptr;
  QComboBox* Gtr_Options_DL = nullptr;
  QLineEdit* Bk_ImageFile_E = nullptr;
  QLineEdit* Gtr_ImageFile_E = nullptr;
  QScrollArea* ColorScrollBox = nullptr;
  /// The check box of a switch, by its record field.
  QCheckBox* SwitchBox(bool EditorConfigRecord::*field) const;
  /// The colour button of a colour field.
  TColorBox* ColorBox(uint32_t EditorConfigRecord::*field) const;

  bool Changed() const { return changed_; }

  void reject() override;  // Cancel, Escape and the close button

 private:
  void BuildOptionsPage(QWidget* page);
  void BuildDisplayPage(QWidget* page);
  void BuildColorPage(QWidget* page);
  void BuildBottomPanel(QWidget* panel);
  void FillFonts();
  void FillConfigurations();
  void MarkChanged() { changed_ = true; }
  void ConfigName_CBClick();
  void Button1Click();
  void Button3Click();
  void DeleteConfiguration1Click();
  void Bk_ImageFile_EExit();
  void Browse(QLineEdit* edit);

  TDCMemo* target_;
  bool topicTarget_;
  Host host_;
  EditorConfigRecord starting_;
  bool applied_ = false;
  bool changed_ = false;
  std::vector<std::pair<bool EditorConfigRecord::*, QCheckBox*>> switches_;
  std::vector<std::pair<uint32_t EditorConfigRecord::*, TColorBox*>> colors_;
};

}  // namespace vorlan
