/*
 * Reads the current user, firm and currency for the rules, and combines rules into the views' hook
 * slots; the readers give 0 or empty while their view is closed.
 */
#include "datamodule/rules/RuleContext.h"

#include "config/Settings.h"
#include "platform/Error.h"
#include "store/schema/Keys.h"

namespace lv::store::rules {

qint64 RuleContext::userCode() const
{
    View& u = dm.view(DmView::User);
    return u.isOpen() ? u.asInt(keys::User::Kod) : 0;
}

qint64 RuleContext::firmCode() const
{
    View& f = dm.view(DmView::REKVIZ);
    // Unlike userCode, an open but empty firm list also gives 0.
    return f.isOpen() && !f.isEmpty() ? f.asInt(keys::Rekviz::KOD) : 0;
}

QString RuleContext::userName() const
{
    View& u = dm.view(DmView::User);
    return u.isOpen() ? u.asString(keys::User::Name) : QString();
}

RuleQuestions& RuleContext::questions() const
{
    if (!m_questions) throw platform::Error(QStringLiteral("Вопросы правил записей никому не переданы"));
    return *m_questions;
}

int RuleContext::currencyCode() const
{
    return settings.number(QStringLiteral("SpinEditCountry"));
}

void RuleContext::chain(std::function<void(View&)>& slot, std::function<void(View&)> rule)
{
    if (!slot) {
        slot = std::move(rule);
        return;
    }
    // The earlier slot runs first; both are moved into the new lambda, which keeps every chained
    // rule alive in the slot.
    slot = [first = std::move(slot), second = std::move(rule)](View& v) {
        first(v);
        second(v);
    };
}

void RuleContext::chainFilter(std::function<bool(View&)>& slot, std::function<bool(View&)> rule)
{
    if (!slot) {
        slot = std::move(rule);
        return;
    }
    // && stops at the first failing filter, so later filters are never called for a rejected
    // record.
    slot = [first = std::move(slot), second = std::move(rule)](View& v) { return first(v) && second(v); };
}

} // namespace lv::store::rules
