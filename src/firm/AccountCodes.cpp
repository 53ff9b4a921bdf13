/*
 * Checks and rewrites chart-of-accounts codes: fitsCodeMask tests a new code against its owner,
 * isBelow and isWithin compare codes without regard to case, and rebased moves a code's prefix.
 */
#include "firm/AccountCodes.h"

namespace lv::firm {

bool isCodeCharacter(QChar c)
{
    return c.isLetter() || c.isDigit();
}

QString codePrefix(const QString& owner)
{
    return owner.isEmpty() ? QString() : owner + QLatin1Char('.');
}

bool fitsCodeMask(const QString& owner, const QString& code)
{
    const QString prefix = codePrefix(owner);
    if (!code.startsWith(prefix)) return false;
    const QString part = code.mid(prefix.size());
    // With prefix "6.", the code "6.1AB" leaves the part "1AB" and fits; "6." leaves an empty part
    // and fails.
    if (part.isEmpty() || part.size() > kCodePartLength) return false;
    for (QChar c : part)
        if (!isCodeCharacter(c)) return false;
    return true;
}

bool sameCode(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBelow(const QString& code, const QString& ancestor)
{
    // A point is required at the ancestor's length, followed by at least one more character, so
    // "6." is not below "6".
    if (ancestor.isEmpty() || code.size() <= ancestor.size() + 1 || code[ancestor.size()] != QLatin1Char('.')) return false;
    return sameCode(code.left(ancestor.size()), ancestor);
}

bool isWithin(const QString& code, const QString& ancestor)
{
    return (!ancestor.isEmpty() && sameCode(code, ancestor)) || isBelow(code, ancestor);
}

QString rebased(const QString& code, const QString& from, const QString& to)
{
    // For code "6.1" from "6" to "7": "7" + ".1" = "7.1".
    return isWithin(code, from) ? to + code.mid(from.size()) : code;
}

} // namespace lv::firm
