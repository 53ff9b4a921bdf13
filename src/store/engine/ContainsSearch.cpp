#include "store/engine/ContainsSearch.h"

#include "store/StoreError.h"

#include <QVariant>

namespace lv::store {

namespace {

const QString kState = QStringLiteral("temp.\"_match_state\"");

// How a condition finds the c records of N that hold the text, for a
// reader that wants a page of 64 in the order of an index.
enum class Form {
    None,      // no record holds it
    Lookup,    // the listed codes drive the read: c records read and sorted
    Walk,      // the reader walks its index and looks each code up in the
               // list before reading the record: about 64·N/c lookups
    Test,      // ru_contains on each record walked: about 64·N/c records read
};

Form formFor(qint64 c, qint64 n)
{
    if (c <= 0) return Form::None;
    // Measured on a shop of 100,000 lots with 10,000 names: the lookup
    // wins up to some 800 records, the walk up to some 5,000, and above
    // that the walk's list costs more to make than the test costs to run.
    if (c <= 64 || c * c <= 6 * n) return Form::Lookup;
    if (c * 20 <= n) return Form::Walk;
    return Form::Test;
}

// Whether the trigram index finds every text holding `text`: a part of three
// letters or more, of the Latin and Cyrillic alphabets, digits, signs and
// spaces, where the index folds case as the program does. Other parts are
// tested text by text.
bool byGrams(const QString& text)
{
    if (text.size() < 3) return false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool latin = u >= 0x20 && u < 0x7F;
        const bool cyrillic = u >= 0x0410 && u <= 0x044F;
        if (!latin && !cyrillic && u != 0x0401 && u != 0x0451) return false;
    }
    return true;
}

} // namespace

struct ContainsSearch::Names {
    Names(const QString& schema, const QString& table, const QString& column)
        : prefix(QLatin1Char('_') + table + QLatin1Char('_') + column),
          slot(schema + QLatin1Char('.') + table + QLatin1Char('.') + column),
          s(Engine::quote(schema))
    {
        texts = s + QLatin1Char('.') + Engine::quote(prefix + QStringLiteral("_texts"));
        gen = s + QLatin1Char('.') + Engine::quote(prefix + QStringLiteral("_gen"));
        grams = s + QLatin1Char('.') + Engine::quote(prefix + QStringLiteral("_grams"));
        const QString temp = QStringLiteral("_match_") + schema + QLatin1Char('_') + table + QLatin1Char('_') + column;
        foundName = temp + QStringLiteral("_texts");
        idsName = temp + QStringLiteral("_ids");
        found = QStringLiteral("temp.") + Engine::quote(foundName);
        ids = QStringLiteral("temp.") + Engine::quote(idsName);
    }
    QString object(const char* suffix) const { return prefix + QLatin1String(suffix); }

    QString prefix;   // of the objects in the file
    QString slot;     // of this search in the state table
    QString s;        // quoted schema
    QString texts, gen, grams, found, ids;
    QString foundName, idsName;   // the TEMP tables, unquoted
};

bool ContainsSearch::tracked(const Names& n)
{
    Statement& st = m_engine.cached(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE name IN (?, ?, ?, ?, ?, ?, ?, ?)").arg(n.s));
    const char* objects[] = {"_texts", "_gen", "_ins", "_del", "_upd", "_grams", "_gramsin", "_gramsout"};
    for (int i = 0; i < 8; ++i) st.bind(i + 1, n.object(objects[i]));
    const bool complete = st.step() && st.column(0).toInt() == 8;
    st.reset();
    return complete;
}

bool ContainsSearch::missing(const QString& schema, const QString& table, const QString& column)
{
    return !tracked(Names(schema, table, column));
}

bool ContainsSearch::prepare(const QString& schema, const QString& table, const QString& idColumn, const QString& column)
{
    const Names n(schema, table, column);
    if (tracked(n)) return false;
    build(n, table, idColumn, column);
    return true;
}

bool ContainsSearch::ensureTracked(const Names& n, const QString& table, const QString& idColumn, const QString& column)
{
    if (tracked(n)) return true;
    try {
        build(n, table, idColumn, column);
    } catch (const lv::platform::Error&) {
        return false;   // a file this program may only read: the search tests every record
    }
    return true;
}

void ContainsSearch::build(const Names& n, const QString& table, const QString& idColumn, const QString& column)
{
    // One write transaction: no record can be written between the count
    // and the triggers, and a second program copy building at the same
    // time waits and then finds the structure complete.
    const bool nested = m_engine.inTransaction();
    const QString savepoint = QStringLiteral("contains_search");
    if (nested) m_engine.savepoint(savepoint);
    else m_engine.begin();
    try {
        const QString t = n.s + QLatin1Char('.') + Engine::quote(table);
        const QString c = Engine::quote(column);
        const QString texts = Engine::quote(n.object("_texts"));
        const QString gen = Engine::quote(n.object("_gen"));
        for (const char* trigger : {"_ins", "_del", "_upd", "_gramsin", "_gramsout"})
            m_engine.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(n.s, Engine::quote(n.object(trigger))));
        m_engine.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(n.texts));
        m_engine.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(n.gen));
        m_engine.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(n.grams));
        // Each distinct text has a code of its own, the row of the trigram
        // index (the engine's own full-text index, cut into every run of
        // three letters, case folded) that finds the texts holding a part
        // of three letters or more without testing them all.
        m_engine.exec(QStringLiteral("CREATE TABLE %1(text TEXT PRIMARY KEY, lots INTEGER NOT NULL, code INTEGER UNIQUE) WITHOUT ROWID")
                          .arg(n.texts));
        m_engine.exec(QStringLiteral("CREATE TABLE %1(gen INTEGER NOT NULL, lots INTEGER NOT NULL)").arg(n.gen));
        m_engine.exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(text, tokenize = 'trigram')").arg(n.grams));
        m_engine.exec(QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 BEGIN INSERT INTO %4(rowid, text) VALUES(new.code, new.text); END")
                          .arg(n.s, Engine::quote(n.object("_gramsin")), texts, Engine::quote(n.object("_grams"))));
        m_engine.exec(QStringLiteral("CREATE TRIGGER %1.%2 AFTER DELETE ON %3 BEGIN DELETE FROM %4 WHERE rowid = old.code; END")
                          .arg(n.s, Engine::quote(n.object("_gramsout")), texts, Engine::quote(n.object("_grams"))));
        m_engine.exec(QStringLiteral("INSERT INTO %1(text, lots, code) SELECT COALESCE(%2,''), count(*), row_number() OVER () FROM %3 GROUP BY 1")
                          .arg(n.texts, c, t));
        // A generation of a structure built again must not meet one of the
        // structure before it, which a reader may still hold.
        m_engine.exec(QStringLiteral("INSERT INTO %1(gen, lots) SELECT abs(random() % 1000000000000), count(*) FROM %2").arg(n.gen, t));
        const QString oldText = QStringLiteral("COALESCE(old.%1,'')").arg(c);
        const QString newText = QStringLiteral("COALESCE(new.%1,'')").arg(c);
        const QString add = QStringLiteral("INSERT INTO %1(text, lots, code) VALUES(%2, 1, (SELECT COALESCE(MAX(code), 0) + 1 FROM %1)) "
                                           "ON CONFLICT(text) DO UPDATE SET lots = lots + 1;")
                                .arg(texts, newText);
        const QString remove = QStringLiteral("UPDATE %1 SET lots = lots - 1 WHERE text = %2; DELETE FROM %1 WHERE text = %2 AND lots <= 0;")
                                   .arg(texts, oldText);
        m_engine.exec(QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 BEGIN %4 UPDATE %5 SET gen = gen + 1, lots = lots + 1; END")
                          .arg(n.s, Engine::quote(n.object("_ins")), Engine::quote(table), add, gen));
        m_engine.exec(QStringLiteral("CREATE TRIGGER %1.%2 AFTER DELETE ON %3 BEGIN %4 UPDATE %5 SET gen = gen + 1, lots = lots - 1; END")
                          .arg(n.s, Engine::quote(n.object("_del")), Engine::quote(table), remove, gen));
        // Only statements that set the column (or the record code, which
        // the listed codes of a search hold) run it: a sale, which changes
        // the remainders, does not.
        const QString columns = idColumn == QLatin1String("rowid") ? c : c + QStringLiteral(", ") + idColumn;
        m_engine.exec(QStringLiteral("CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4 WHEN %5 IS NOT %6 OR old.rowid IS NOT new.rowid "
                                     "BEGIN %7 %8 UPDATE %9 SET gen = gen + 1; END")
                          .arg(n.s, Engine::quote(n.object("_upd")), columns, Engine::quote(table), oldText, newText, remove, add, gen));
        if (nested) m_engine.release(savepoint);
        else m_engine.commit();
    } catch (...) {
        if (nested) {
            m_engine.rollbackTo(savepoint);
            m_engine.release(savepoint);
        } else {
            m_engine.rollback();
        }
        throw;
    }
}

void ContainsSearch::ensureTemp(const Names& n)
{
    // Looked up at every search: a rolled-back transaction may have taken
    // tables made inside it.
    Statement& st = m_engine.cached(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE name IN ('_match_state', ?, ?)"));
    st.bind(1, n.foundName);
    st.bind(2, n.idsName);
    const bool complete = st.step() && st.column(0).toInt() == 3;
    st.reset();
    if (complete) return;
    m_engine.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"_match_state\"(slot TEXT PRIMARY KEY, text TEXT, "
                                 "gen INTEGER, lots INTEGER, form INTEGER)"));
    // The found texts have no type: a column of type TEXT would give its
    // affinity to the IN test over them, and the name index, on an
    // expression without affinity, could not serve it.
    m_engine.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1(text PRIMARY KEY, lots INTEGER NOT NULL) WITHOUT ROWID").arg(n.found));
    m_engine.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1(id INTEGER PRIMARY KEY)").arg(n.ids));
}

SqlCondition ContainsSearch::condition(const QString& schema, const QString& table, const QString& idColumn,
                                       const QString& column, const QString& text)
{
    if (text.isEmpty()) return {};
    const QString c = Engine::quote(column);
    SqlCondition test{QStringLiteral("ru_contains(%1, ?)").arg(c), {text}};
    const Names n(schema, table, column);
    if (!ensureTracked(n, table, idColumn, column)) return test;
    ensureTemp(n);

    qint64 gen = 0, total = 0;
    {
        Statement& g = m_engine.cached(QStringLiteral("SELECT gen, lots FROM %1").arg(n.gen));
        const bool row = g.step();
        if (row) {
            gen = g.column(0).toLongLong();
            total = g.column(1).toLongLong();
        }
        g.reset();
        if (!row) return test;
    }

    bool have = false;
    Form form = Form::None;
    QString madeFor;
    qint64 madeAt = 0, lots = 0;
    {
        Statement& st = m_engine.cached(QStringLiteral("SELECT text, gen, lots, form FROM %1 WHERE slot = ?").arg(kState));
        st.bind(1, n.slot);
        if (st.step()) {
            have = true;
            madeFor = st.column(0).toString();
            madeAt = st.column(1).toLongLong();
            lots = st.column(2).toLongLong();
            form = Form(st.column(3).toInt());
        }
        st.reset();
    }
    auto run = [this](const QString& sql, const QVariantList& params) {
        Statement& st = m_engine.cached(sql);
        for (int i = 0; i < params.size(); ++i) st.bind(i + 1, params[i]);
        try {
            st.step();
        } catch (...) {
            st.reset();
            throw;
        }
        st.reset();
    };

    if (!have || madeAt != gen || madeFor != text) {
        // The state goes first: a search that fails half-way leaves none.
        run(QStringLiteral("DELETE FROM %1 WHERE slot = ?").arg(kState), {n.slot});
        if (!byGrams(text) && heldByMany(n, text, total)) {
            // A letter or two that many records hold: testing the records
            // the reader walks fills its page soonest, and listing every
            // text that holds it would cost more than the whole read. The
            // found texts are not kept (lots -1), so nothing narrows them.
            run(QStringLiteral("DELETE FROM %1").arg(n.found), {});
            run(QStringLiteral("DELETE FROM %1").arg(n.ids), {});
            run(QStringLiteral("INSERT INTO %1(slot, text, gen, lots, form) VALUES(?, ?, ?, -1, ?)").arg(kState),
                {n.slot, text, gen, int(Form::Test)});
            return test;
        }
        if (have && madeAt == gen && lots >= 0 && text.contains(madeFor, Qt::CaseInsensitive)) {
            // Typing on: every text holding the new one held the old one.
            run(QStringLiteral("DELETE FROM %1 WHERE NOT ru_contains(text, ?)").arg(n.found), {text});
        } else {
            run(QStringLiteral("DELETE FROM %1").arg(n.found), {});
            if (byGrams(text)) {
                // The index proposes, the program's own test decides.
                run(QStringLiteral("INSERT INTO %1(text, lots) SELECT text, lots FROM %2 WHERE code IN "
                                   "(SELECT rowid FROM %3 WHERE text MATCH ?) AND ru_contains(text, ?)")
                        .arg(n.found, n.texts, n.grams),
                    {QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'), text});
            } else {
                run(QStringLiteral("INSERT INTO %1(text, lots) SELECT text, lots FROM %2 WHERE ru_contains(text, ?)").arg(n.found, n.texts),
                    {text});
            }
        }
        Statement& sum = m_engine.cached(QStringLiteral("SELECT COALESCE(SUM(lots),0) FROM %1").arg(n.found));
        lots = sum.step() ? sum.column(0).toLongLong() : 0;
        sum.reset();
        form = formFor(lots, total);
        run(QStringLiteral("DELETE FROM %1").arg(n.ids), {});
        if (form == Form::Lookup || form == Form::Walk) {
            // Texts equal in the collation of the name indexes have the same
            // case-folded letters, so each holds the text exactly when the
            // found one does: the codes come from the name index alone.
            run(QStringLiteral("INSERT INTO %1(id) SELECT %2 FROM %3.%4 WHERE COALESCE(%5,'') COLLATE RU_NOCASE IN (SELECT text FROM %6)")
                    .arg(n.ids, idColumn, n.s, Engine::quote(table), c, n.found),
                {});
        }
        run(QStringLiteral("INSERT INTO %1(slot, text, gen, lots, form) VALUES(?, ?, ?, ?, ?)").arg(kState),
            {n.slot, text, gen, lots, int(form)});
    }
    switch (form) {
    case Form::None: return {QStringLiteral("0"), {}};
    case Form::Lookup: return {QStringLiteral("%1 IN (SELECT id FROM %2)").arg(idColumn, n.ids), {}};
    // The unary plus keeps the engine from driving the read by the list.
    case Form::Walk: return {QStringLiteral("+%1 IN (SELECT id FROM %2)").arg(idColumn, n.ids), {}};
    case Form::Test: break;
    }
    return test;
}

bool ContainsSearch::heldByMany(const Names& n, const QString& text, qint64 total)
{
    // Texts spread evenly over the codes (given in the texts' order when the
    // structure is built) tell the share of the records holding the text; a
    // share well above where testing the records wins (one in twenty, see
    // formFor) is taken as many. A small table is simply listed.
    constexpr qint64 kSample = 1000;
    qint64 top = 0;
    {
        Statement& st = m_engine.cached(QStringLiteral("SELECT COALESCE(MAX(code),0) FROM %1").arg(n.texts));
        if (st.step()) top = st.column(0).toLongLong();
        st.reset();
    }
    if (top < 4 * kSample) return false;
    Statement& st = m_engine.cached(QStringLiteral("WITH RECURSIVE s(c) AS (SELECT ?1 UNION ALL SELECT c + ?1 FROM s WHERE c + ?1 <= ?2) "
                                                   "SELECT COALESCE(SUM(t.lots),0), COALESCE(SUM(CASE WHEN ru_contains(t.text, ?3) "
                                                   "THEN t.lots END),0) FROM s JOIN %1 AS t ON t.code = s.c")
                                        .arg(n.texts));
    st.bind(1, top / kSample);
    st.bind(2, top);
    st.bind(3, text);
    qint64 sampled = 0, holding = 0;
    if (st.step()) {
        sampled = st.column(0).toLongLong();
        holding = st.column(1).toLongLong();
    }
    st.reset();
    return sampled > 0 && sampled < total && holding * 10 >= sampled;
}

void ContainsSearch::forget()
{
    if (m_engine.tableExists(QStringLiteral("temp"), QStringLiteral("_match_state"))) m_engine.exec(QStringLiteral("DELETE FROM ") + kState);
}

} // namespace lv::store
