/*
 * Normalises typed extension lists and keeps the association dialog's rows in memory. Load reads
 * each scheme's stored extensions, and Store writes every row back through StoreSchemeExtensions.
 */
#include "editor/file_associations.h"

#include "settings/breggy.h"

namespace vorlan {

namespace {
bool IsSeparator(QChar c) {
  static const QString kSeparators = QStringLiteral("\"*./:;<>?\\|");
  return kSeparators.contains(c);
}
}  // namespace

QString NormalizeExtensions(const QString& text) {
  if (text.isEmpty()) return text;
  QString out = ".";
  // Trace of "pas;": "." becomes ".pas", the separator adds ";." to give ".pas;.", and the
  // trailing dot is then chopped to ".pas;". A run of separators adds at most one ";." because the
  // test sees the dot just added.
  for (const QChar c : text) {
    if (IsSeparator(c)) {
      if (!out.endsWith('.')) out += ";.";
    } else {
      out += c;
    }
  }
  if (out.endsWith('.')) out.chop(1);
  if (!out.endsWith(';')) out += ';';
  return out;
}

void StoreSchemeExtensions(const QString& scheme, const QString& text) {
  SetSchemeExtensions(scheme, text, kAssociationDialogRule);
}

void TFileAssocModel::Load(const QStringList& schemes) {
  rows_.clear();
  for (const QString& s : schemes) rows_.push_back({s, ReadSchemeExtensions(s)});
}

int TFileAssocModel::Add(const QString& scheme) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Names are compared case-insensitively, so "Pascal" and "pascal" count as duplicates.
    if (rows_[i].Scheme.compare(scheme, Qt::CaseInsensitive) == 0) return -static_cast<int>(i) - 1;
  }
  rows_.push_back({scheme, QString()});
  return static_cast<int>(rows_.size()) - 1;
}

void TFileAssocModel::Remove(int index) {
  // Out-of-range indices are ignored.
  if (index >= 0 && index < static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + index);
}

void TFileAssocModel::SetExtensions(int index, const QString& text) {
  if (index >= 0 && index < static_cast<int>(rows_.size())) rows_[index].Extensions = text;
}

void TFileAssocModel::Store() const {
  for (const Row& r : rows_) StoreSchemeExtensions(r.Scheme, r.Extensions);
}

}  // namespace vorlan
