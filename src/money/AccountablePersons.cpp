#include "money/AccountablePersons.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"

namespace lv::money {

const char* const kPersonFields[] = {"Surname_Fam", "Name",      "Patronymic_Otch", "Telephone",  "Birthday",
                                     "INN",         "Series_Dok", "Num_Dok",        "Given_Dok",  "Data_Dok",
                                     "Otdel",       "DateBeginJob", "DateEndJob",
                                     // The codes the card's books give.
                                     "Sex", "Status_Resident", "Tip_Job", "PositionDolgnost", "Tip_Dok", "Country",
                                     "Region", "Area", "City", "Occupied_point", "Street", "Tip_Payment",
                                     "Profile_of_operation"};
const int kPersonFieldCount = int(std::size(kPersonFields));

const CardBook kCardBooks[13] = {
    {"Пол:", "S_Sex", "Sexes", "Sex", "Kod_"},
    {"Cтатус:", "SStatus", "ResidenceStatuses", "Status_Resident", "Kod_"},
    {"Место работы:", "S_Posit", "EmploymentKinds", "Tip_Job", "Kod_"},
    {"Должность по штату:", "SJob", "Positions", "PositionDolgnost", "Kod"},
    {"Документ:", "S_Docum", "IdentityDocuments", "Tip_Dok", "Kod"},
    {"Страна:", "S_Countr", "Сервис|Справочники|Страны", "Country", "Kod"},
    {"Регион:", "SLocale", "Regions", "Region", "Kod_Region"},
    {"Район:", "S_Area", "Districts", "Area", "Kod_Area"},
    {"Город:", "S_Citi", "Cities", "City", "Kod_Citi"},
    {"Населенный пункт:", "S_OPoint", "Settlements", "Occupied_point", "Kod_Citi"},
    {"Улица:", "S_Street", "Streets", "Street", "Kod_Street"},
    {"Вид оплаты:", "S_Paym", "PayKinds", "Tip_Payment", "Kod"},
    {"График работы:", "S_Profil", "WorkSchedules", "Profile_of_operation", "Kod_Profile_of_Operation"},
};

qint64 savePerson(store::rules::RuleContext& ctx, qint64 code, const QVariantMap& fields)
{
    store::Transaction tx(ctx.dm.store());
    try {
        store::View p(ctx.dm.store(), store::Db::BuhOVR, QStringLiteral("SPRCIVIL"));
        p.setIndexFieldNames(QStringLiteral("Kod"));
        if (code > 0) p.setRange({code}, {code});
        p.open();
        if (code > 0) {
            if (p.isEmpty()) throw platform::Error(QStringLiteral("Сотрудник удален другим пользователем."));
            p.edit();
        } else {
            p.append();
        }
        for (int i = 0; i < kPersonFieldCount; ++i) {
            const QString f = QLatin1String(kPersonFields[i]);
            if (fields.contains(f)) p.setValue(f, fields.value(f));
        }
        p.post();
        const qint64 saved = p.asInt(QStringLiteral("Kod"));
        tx.commit();
        return saved;
    } catch (const platform::Error& e) {
        tx.rollback();
        ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return 0;
    }
}

} // namespace lv::money
