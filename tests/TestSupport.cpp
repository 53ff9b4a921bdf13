#include "TestSupport.h"

namespace lv::test {

using namespace lv::store;

TempStore::TempStore() : store(std::make_unique<Store>()) {}

void TempStore::bindAll(const QString& sub)
{
    for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account}) store->bind(db, path(sub));
}

const TableDef& goodsTable()
{
    static const TableDef t{"GOODS", Db::Basa, "Kod",
                            {{"Kod", F::AutoInc}, {"Name", F::Alpha, 10}, {"Kateg", F::Number}, {"Price", F::Money},
                             {"Qty", F::Short}, {"Reg", F::Date}, {"Active", F::Logical}, {"Note", F::Memo}},
                            {{"Name_", "Name"}, {"Kateg", "Kateg"}, {"", "Kateg;Name"}}};
    return t;
}

const TableDef& headerTable()
{
    static const TableDef t{"HEAD", Db::RedoRazuSpider, "Kod",
                            {{"Kod", F::AutoInc}, {"Client", F::Number}, {"Data", F::Date}, {"Total", F::Number}},
                            {{"client", "Client"}}};
    return t;
}

const TableDef& lineTable()
{
    static const TableDef t{"LINE", Db::RedoRazuSpider, "Kod",
                            {{"Kod", F::AutoInc}, {"Head", F::Number}, {"Name", F::Alpha, 40}, {"Kol", F::Number},
                             {"Cena", F::Number}},
                            {{"kod_head", "Head"}}};
    return t;
}

} // namespace lv::test
