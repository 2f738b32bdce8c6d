#pragma once

// Results of the program's modal dialogs (what QDialog::exec returns for them). Closing a
// dialog with its window frame or the Esc key gives mrCancel; mrOk equals QDialog::Accepted.

namespace vorlan {

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrNoToAll = 9;
inline constexpr int mrYesToAll = 10;

}  // namespace vorlan
