#pragma once

// The Find Topics dialog (`TdlgTopicSrch`): the text to find with the search history as its
// list, the case and word options, what to search (titles, keywords, text), the scope and the
// direction. A thin view: it loads and stores a TopicSearchOptions and a history list.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include "kb/topic_search.h"

namespace vorlan {

class TdlgTopicSrch : public QDialog {
  Q_OBJECT

 public:
  /// `caption`: "Find Topics" or "Find All Topics".
  TdlgTopicSrch(const QString& caption, QWidget* parent = nullptr);

  /// Fills the controls: the list from `history`, the edit from the option text; with an empty
  /// history the controls show the initial options, otherwise `options`.
  void Load(const QStringList& history, const TopicSearchOptions& options);
  /// What OK does: the text (when not empty) goes to the top of the list, which keeps at most
  /// 15 entries and becomes `history`; the controls go into `options` (the text only when not
  /// empty).
  void Store(QStringList& history, TopicSearchOptions& options);

  QLabel* LTexttFind;
  QComboBox* TextToFindCBox;
  QCheckBox* CaseSens;
  QCheckBox* WholeWord;
  QCheckBox* TopicTitles;
  QCheckBox* Keywords;
  QCheckBox* Content;
  QRadioButton* ScopeGlobal;    // "Scope" item 0
  QRadioButton* ScopeSelected;  // "Scope" item 1
  QRadioButton* dirForward;
  QRadioButton* dirBackward;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 private:
  void TextChanged();
};

}  // namespace vorlan
