#pragma once
// A party as the unified forms name it in their heading: the name with its
// type, then the address, then the bank details.

#include "forms/Parties.h"

namespace lv::print {

// "ООО Ромашка, Липовая 3": the address after `separator`, when there is one.
QString nameAndAddress(const Party& party, const QString& separator = QStringLiteral(", "));
// The same, then two spaces and the bank details when there are any.
QString nameAddressAndBank(const Party& party, const QString& separator = QStringLiteral(", "));

} // namespace lv::print
