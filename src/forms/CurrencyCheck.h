#pragma once
// The currency check file of the settings window ("Проверка валюты в
// с:\propis.txt"): every amount from a value down to 1 with its words, so
// an administrator can read the chosen currency's wording through.
//
// Invariants:
//  1. The file is written whole or not at all (a failed write leaves any
//     earlier file as it was) and reports the failure where it happens.
//  2. It lives where the data's "c:\propis.txt" maps to, never outside the
//     data folder.
//  3. UTF-8 text, one line "n = words" per amount, from `from` down to 1;
//     for 0 the file is made empty.

#include "platform/PathMapper.h"

#include <QString>

namespace lv::print {

inline constexpr char kCurrencyCheckFile[] = "c:\\propis.txt";

// Writes the check file for the currency of `mode`; returns its local path.
// Throws platform::Error with the message to show on failure.
QString writeCurrencyCheckFile(const platform::PathMapper& paths, int mode, int from);

} // namespace lv::print
