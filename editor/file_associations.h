// File associations: which extensions belong to which scheme, kept in the settings store's
// "Editor\FileTypes" table (value name = extension with its dot, data = scheme display name).
// The settings store owns that table (SetSchemeExtensions, ReadSchemeExtensions); this file
// holds what the association dialogs add to it.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace vorlan {

// Normalises an extension list as typed: "*.pas;*.inc" and "pas;inc" both give ".pas;.inc;".
// Every character of " * . / : ; < > ? \ | is a separator; other characters (blank included)
// are copied. Empty text stays empty.
QString NormalizeExtensions(const QString& text);

// Replaces the stored extensions of a scheme by those of `text` by the dialog's rule
// (kAssociationDialogRule: lower-cased; pieces longer than five characters with their dot are
// skipped). Nothing happens for an empty scheme or when the table does not exist.
void StoreSchemeExtensions(const QString& scheme, const QString& text);

// The rows of the association dialog, edited in memory until Okay stores them.
class TFileAssocModel {
 public:
  struct Row {
    QString Scheme;
    QString Extensions;
  };
  // Rows for the schemes (the syntax box's items without "{none}") from the stored table.
  void Load(const QStringList& schemes);
  const std::vector<Row>& Rows() const { return rows_; }
  // Adds a scheme row; returns its index, or -(index of the existing row) - 1 for a duplicate.
  int Add(const QString& scheme);
  void Remove(int index);  // the row's stored extensions stay in the table
  void SetExtensions(int index, const QString& text);
  void Store() const;  // StoreSchemeExtensions for every row, in order

 private:
  std::vector<Row> rows_;
};

}  // namespace vorlan
