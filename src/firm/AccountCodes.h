#pragma once
// The codes of the chart of accounts. A top-level code has 1 to 3 letters
// or digits; a sub-account's code is its owner's code, a point and 1 to 3
// letters or digits. Codes are compared as the chart's index compares them:
// text without regard to case. An account lies under another exactly when
// its code begins with the other's code and a point: "60" and "600" are
// not under "6", "6.1" is.

#include <QString>

namespace lv::firm {

// Positions typed after the owner's code: one required, two optional.
inline constexpr int kCodePartLength = 3;

// A letter or a digit of any alphabet.
bool isCodeCharacter(QChar c);
// What a code under `owner` begins with: the owner's code and a point; empty at the top.
QString codePrefix(const QString& owner);
// True when `code` is `owner`'s prefix followed by 1 to 3 code characters.
bool fitsCodeMask(const QString& owner, const QString& code);

bool sameCode(const QString& a, const QString& b);
// `code` begins with `ancestor` and a point.
bool isBelow(const QString& code, const QString& ancestor);
// `code` is `ancestor` or lies below it.
bool isWithin(const QString& code, const QString& ancestor);
// `code`, which lies within `from`, with `from` replaced by `to`; any other code as it is.
QString rebased(const QString& code, const QString& from, const QString& to);

} // namespace lv::firm
