/*
 * Keeps the employee card's field list and the books that supply its codes, and writes a card in
 * one transaction. savePerson edits or appends one SPRCIVIL record, writes only those listed
 * fields that the caller's map holds, and returns the record's code.
 */
#include "money/AccountablePersons.h"

#include "money/MoneyRights.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Keys.h"

namespace lv::money {

using S = store::keys::SprCivil;

// These are all the fields savePerson may write, 26 in all. The last 13 are the code fields that
// kCardBooks fills, in the same order as its entries.
const store::FieldKey kPersonFields[] = {S::Surname_Fam, S::Name,       S::Patronymic_Otch, S::Telephone,  S::Birthday,
                                         S::INN,         S::Series_Dok, S::Num_Dok,         S::Given_Dok,  S::Data_Dok,
                                         S::Otdel,       S::DateBeginJob, S::DateEndJob,
                                         // The codes the card's books give.
                                         S::Sex, S::Status_Resident, S::Tip_Job, S::PositionDolgnost, S::Tip_Dok, S::Country,
                                         S::Region, S::Area, S::City, S::Occupied_point, S::Street, S::Tip_Payment,
                                         S::Profile_of_operation};
const int kPersonFieldCount = int(std::size(kPersonFields));

const CardBook kCardBooks[13] = {
    {"Пол:", "S_Sex", "Sexes", S::Sex, "Kod_"},
    {"Cтатус:", "SStatus", "ResidenceStatuses", S::Status_Resident, "Kod_"},
    {"Место работы:", "S_Posit", "EmploymentKinds", S::Tip_Job, "Kod_"},
    {"Должность по штату:", "SJob", "Positions", S::PositionDolgnost, "Kod"},
    {"Документ:", "S_Docum", "IdentityDocuments", S::Tip_Dok, "Kod"},
    {"Страна:", "S_Countr", "Сервис|Справочники|Страны", S::Country, "Kod"},
    {"Регион:", "SLocale", "Regions", S::Region, "Kod_Region"},
    {"Район:", "S_Area", "Districts", S::Area, "Kod_Area"},
    {"Город:", "S_Citi", "Cities", S::City, "Kod_Citi"},
    {"Населенный пункт:", "S_OPoint", "Settlements", S::Occupied_point, "Kod_Citi"},
    {"Улица:", "S_Street", "Streets", S::Street, "Kod_Street"},
    {"Вид оплаты:", "S_Paym", "PayKinds", S::Tip_Payment, "Kod"},
    {"График работы:", "S_Profil", "WorkSchedules", S::Profile_of_operation, "Kod_Profile_of_Operation"},
};

// Fields absent from the map keep their stored value, or the new record's default. Keys outside
// kPersonFields are ignored.
qint64 savePerson(store::rules::RuleContext& ctx, qint64 code, const QVariantMap& fields)
{
    // The refusal comes before any transaction opens, so it returns 0 with nothing to roll back.
    if (!ctx.checkModule(kCashDeskRight)) return 0;
    store::Transaction tx(ctx.dm.store());
    try {
        store::View p(ctx.dm.store(), S::table.db, S::table);
        p.setIndexFieldNames(S::Kod);
        // Editing limits the view to the one code on the Kod index, so an empty view means the
        // record is gone. A code of 0 or below appends a new record instead.
        if (code > 0) p.setRange({code}, {code});
        p.open();
        if (code > 0) {
            if (p.isEmpty()) throw platform::Error(QStringLiteral("Сотрудник удален другим пользователем."));
            p.edit();
        } else {
            p.append();
        }
        for (store::FieldKey f : kPersonFields)
            if (fields.contains(f.name())) p.setValue(f, fields.value(f.name()));
        p.post();
        // The code is read after post, so a new card returns the code its posted record carries.
        const qint64 saved = p.asInt(S::Kod);
        tx.commit();
        return saved;
    } catch (const platform::Error& e) {
        tx.rollback();
        ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return 0;
    }
}

} // namespace lv::money
