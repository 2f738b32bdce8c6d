/*
 * Holds the scheme names found in the scheme folder, with a no-scheme entry first, and applies
 * them to memo sources. A rescan rereads the folder path, replaces the list and refills the host's
 * syntax box and menu, whose item tags are list positions. Applying by name rescans once when the
 * scheme file is missing, and loads the scheme completely before handing it to the source.
 */
#include "editor/scheme_catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"
#include "platform/syntax/scheme_file.h"
#include "settings/breggy.h"

namespace vorlan {

TSchemeCatalogue::TSchemeCatalogue(std::function<QString()> schemesPath)
    : schemesPathFn_(std::move(schemesPath)) {
  // Until the first rescan the list holds only the no-scheme entry, so index 0 means none before
  // any scan.
  list_.push_back({kNoScheme, QString()});
}

void TSchemeCatalogue::RescanSchemes() {
  path_ = schemesPathFn_ ? schemesPathFn_() : QString();
  QStringList errors;
  list_ = ScanSchemeFolder(path_, &errors);
  FillSyntaxLists();
  // Messages go out only after the host lists are refilled, one call per unreadable file.
  if (OnSchemeError) {
    for (const QString& e : errors) OnSchemeError(e);
  }
}

void TSchemeCatalogue::FillSyntaxLists() {
  // Reset even without a host, so DropWidth stays 0 until one is set.
  dropWidth_ = 0;
  if (!host_) return;
  host_->ClearSyntaxLists();
  const QFontMetrics fm = host_->InterfaceFontMetrics();
  for (size_t i = 0; i < list_.size(); ++i) {
    host_->AddSyntaxEntry(static_cast<int>(i), list_[i].Name);
    // The padding widens each name's measure, and the widest entry sets DropWidth.
    dropWidth_ = std::max(dropWidth_, fm.horizontalAdvance(list_[i].Name + "XXXX"));
  }
  // Long menus split into two columns: 13 entries start the second column at position 7.
  if (list_.size() > 10) host_->BreakNewTopicSyntaxMenu(static_cast<int>(list_.size() / 2 + 1));
  host_->RefillFilePages();
}

TFoundScheme TSchemeCatalogue::FindScheme(const QString& name) const {
  return FindSchemeIn(list_, path_, name);
}

QString TSchemeCatalogue::ApplyScheme(TMemoSource& source, const QString& name) {
  if (name.isEmpty() || name.compare(kNoScheme, Qt::CaseInsensitive) == 0) {
    source.SetSyntaxScheme(nullptr);
    return {};
  }
  TFoundScheme found = FindScheme(name);
  if (found.Path.isEmpty() || !QFileInfo::exists(found.Path)) {
    RescanSchemes();  // the folder may have changed
    found = FindScheme(name);
  }
  if (found.Path.isEmpty() || !QFileInfo::exists(found.Path)) {
    source.SetSyntaxScheme(nullptr);
    return {};
  }
  auto scheme = std::make_shared<TSyntaxScheme>();
  scheme->LoadFromFile(found.Path);  // throws; the source keeps its scheme
  source.SetSyntaxScheme(scheme);
  return found.Path;
}

int TSchemeCatalogue::ApplySchemeForFile(TMemoSource& source, const QString& fileName,
                                         QString* path) {
  QString name = GetSchemeForFile(fileName);
  // Whole file names, longer extensions and the first line when the extension names none.
  if (name.isEmpty() && QFileInfo::exists(fileName)) name = SchemeForFile(fileName);
  if (name.isEmpty()) {
    source.SetSyntaxScheme(nullptr);
    if (path) path->clear();
    return 0;
  }
  const QString applied = ApplyScheme(source, name);
  if (path) *path = applied;
  // The index is looked up after ApplyScheme, so it reflects a list that call may have rescanned.
  return applied.isEmpty() ? 0 : FindScheme(name).Index;
}

QString TemplateFileFor(const QString& schemePath) {
  if (schemePath.isEmpty()) return {};
  const QFileInfo fi(schemePath);
  // For "schemes/pascal.sch" this gives "schemes/codetemplates/pascal.ctp"; completeBaseName keeps
  // any inner dots of the name.
  return fi.path() + "/codetemplates/" + fi.completeBaseName() + ".ctp";
}

void LoadCodeTemplates(TDCMemo* memo, TDCMemo* partner, const QString& schemePath) {
  const QString file = TemplateFileFor(schemePath);
  TCodeTemplates templates;
  TTemplatesType type = TTemplatesType::None;
  if (!file.isEmpty() && QFileInfo::exists(file)) {
    templates.LoadFromFile(file);
    type = TTemplatesType::Custom;
  }
  // Both memos get the same templates and type, and a null memo is skipped.
  for (TDCMemo* m : {memo, partner}) {
    if (!m) continue;
    m->CodeTemplates() = templates;
    m->SetTemplatesType(type);
  }
}

}  // namespace vorlan
