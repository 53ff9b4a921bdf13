/*
 * Serial-number events (LOVE records) of the current trading point are handled here. The code
 * checks the events right, opens a view filtered to the point's events, edits single fields from a
 * fixed list, and adds an event for a serial. changeEvent and addEvent both check the right first.
 * They then do their store work inside atomically and pass on its bool result.
 */
#include "sales/SerialEvents.h"

#include "datamodule/Atomic.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Clock.h"
#include "store/RecordByCode.h"
#include "store/View.h"
#include "store/schema/Keys.h"

namespace lv::sales {

namespace {

using Love = store::keys::Love;

// These are the only columns changeEvent will write. Names are matched case-insensitively, so
// "sn1" is accepted too.
constexpr store::FieldKey kEditableEventFields[] = {Love::Sn1, Love::Sn2, Love::Sn3, Love::Tip_History, Love::HistoryPS,
                                         Love::DateHistory, Love::TimeHistory};

} // namespace

bool mayBrowseEvents(RuleContext& ctx)
{
    return ctx.checkModule(kEventsRight);
}

std::unique_ptr<store::View> pointEvents(RuleContext& ctx)
{
    auto v = std::make_unique<store::View>(ctx.dm.store(), Love::table.db, Love::table.name());
    v->setIndexFieldNames(QString::fromLatin1(kEventOrder));
    // The point's code is a number the program holds, never typed text.
    v->setFilter(QStringLiteral("KodSklad=%1").arg(ctx.pointCode()));
    v->setFiltered(true);
    return v;
}

bool isEditableEventField(const QString& field)
{
    for (store::FieldKey f : kEditableEventFields)
        if (f.name().compare(field, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool changeEvent(RuleContext& ctx, qint64 event, const QString& field, const QVariant& typed)
{
    if (!ctx.checkModule(kEventsRight)) return false;
    // A field outside the list is refused before any store access, with no message.
    if (!isEditableEventField(field)) return false;
    return store::rules::atomically(ctx, [&] {
        store::RecordByCode r(ctx.dm.store(), Love::table, event);
        // An event of another point is refused exactly like a missing one, so no point can edit
        // another's events.
        if (!r.found() || r.view.asInt(Love::KodSklad) != ctx.pointCode())
            throw store::rules::Refusal(QStringLiteral("Событие %1 не найдено на этом складе.").arg(event));
        r.view.edit();
        // The value is written through the field's name as given, without conversion here.
        r.view.setValue(field, typed);
        r.view.post();
    });
}

std::optional<qint64> addEvent(RuleContext& ctx, const QString& serial)
{
    if (!ctx.checkModule(kEventsRight)) return std::nullopt;
    qint64 code = 0;
    const bool added = store::rules::atomically(ctx, [&] {
        store::View love(ctx.dm.store(), Love::table.db, Love::table.name());
        love.setIndexFieldNames(Love::Kod);
        love.setRange({-1}, {-1});   // nothing read: the new record only
        love.open();
        love.append();
        const QDateTime now = platform::Clock::now();
        // Date/Time and DateHistory/TimeHistory get the same instant. DateHistory and TimeHistory
        // stay editable later, while Date and Time do not.
        love.setValue(Love::Sn1, serial.trimmed());
        love.setValue(Love::Date, now.date());
        love.setValue(Love::Time, now.time());
        love.setValue(Love::Operator, ctx.userCode());
        love.setValue(Love::KodSklad, ctx.pointCode());
        love.setValue(Love::DateHistory, now.date());
        love.setValue(Love::TimeHistory, now.time());
        love.post();
        // The code is taken after post, inside the transaction. It is returned only when
        // atomically reports success.
        code = love.postedId();
    });
    if (!added) return std::nullopt;
    return code;
}

} // namespace lv::sales
