#pragma once

// What an editor configuration change reaches beyond the view it was made on: the view's split
// partner (the other view of the same source) and the views of other editors.

namespace vorlan {

class TDCMemo;
struct EditorConfigRecord;

/// The other view showing the same source as `memo`, or null.
TDCMemo* SplitPartner(const TDCMemo& memo);

/// Gives `to` the picture option and background picture of `from`, its memo-source option set
/// (when `to` shows another source) and its memo option set (double-click line, gutter, margin,
/// line numbers), and repaints it. Colours, font and the other settings of `to` stay.
void CopyViewOptions(const TDCMemo& from, TDCMemo& to);

/// `CopyToPartner`: CopyViewOptions from `memo` to its split partner, when it has one.
void CopyToPartner(const TDCMemo& memo);

/// `ApplyConfigToMemo`: the whole record to `memo`, then CopyToPartner.
void ApplyConfigToMemo(TDCMemo& memo, const EditorConfigRecord& record);

}  // namespace vorlan
