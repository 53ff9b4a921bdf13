/*
 * Builds a party's heading line from its typed name, address and bank details, leaving out the
 * separator of any part that is empty.
 */
#include "forms/PartyLines.h"

namespace lv::print {

QString nameAndAddress(const Party& party, const QString& separator)
{
    return party.address.isEmpty() ? party.typedName : party.typedName + separator + party.address;
}

QString nameAddressAndBank(const Party& party, const QString& separator)
{
    const QString bank = bankDetails(party);
    return bank.isEmpty() ? nameAndAddress(party, separator) : nameAndAddress(party, separator) + QStringLiteral("  ") + bank;
}

} // namespace lv::print
