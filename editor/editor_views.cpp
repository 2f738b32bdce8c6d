/*
 * Carries configuration from one TDCMemo to the other view of the same TMemoSource.
 * ApplyConfigToMemo applies a whole record to one view. CopyToPartner then uses CopyViewOptions to
 * copy only the picture, the source options and four view switches to the partner.
 */
#include "editor/editor_views.h"

#include "editor/editor_config.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/memo_source.h"

namespace vorlan {

TDCMemo* SplitPartner(const TDCMemo& memo) {
  const TMemoSource* source = memo.MemoSource();
  if (source == nullptr) return nullptr;
  // Returns the first view of the source other than memo, or null when memo is its only view.
  for (TDCMemo* view : source->Views()) {
    if (view != &memo) return view;
  }
  return nullptr;
}

void CopyViewOptions(const TDCMemo& from, TDCMemo& to) {
  if (&from == &to) return;
  to.SetBackgroundOption(from.BackgroundOption());
  // A picture without a name is copied as an image; a named one is loaded again, so `to` keeps the
  // name.
  if (from.BackgroundPictureName().isEmpty()) {
    to.SetBackgroundPicture(from.BackgroundPicture());
  } else {
    to.LoadBackgroundPicture(from.BackgroundPictureName());
  }
  TMemoSource* target = to.MemoSource();
  // Skipped when both views share a source, as split partners do, since their options are already
  // the same.
  if (target != nullptr && from.MemoSource() != nullptr && target != from.MemoSource()) {
    target->SetOptions(from.MemoSource()->Options());
  }
  to.SetDoubleClickLine(from.DoubleClickLine());
  to.SetDrawGutter(from.DrawGutter());
  to.SetDrawMargin(from.DrawMargin());
  to.SetDrawLineNumbers(from.DrawLineNumbers());
  to.viewport()->update();
}

void CopyToPartner(const TDCMemo& memo) {
  if (TDCMemo* partner = SplitPartner(memo)) CopyViewOptions(memo, *partner);
}

void ApplyConfigToMemo(TDCMemo& memo, const EditorConfigRecord& record) {
  ApplyEditorConfig(record, memo);
  CopyToPartner(memo);
}

}  // namespace vorlan
