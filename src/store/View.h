#pragma once
// A table view: one opened table with its own order, range, master link,
// filter, calculated and lookup fields and current record. It keeps the
// current page of records only; moving past the page reads the next one by
// key, so hundreds of views stay open over tables of a million rows.
//
// States:   Inactive --open--> Browse --edit--> Edit   --post/cancel--> Browse
//                                     --insert/append--> Insert --post/cancel--> Browse
//
// Invariants:
//  1. In Browse the current record is a record of the table that passes
//     the range, the master link and (when filtering is on) the filter.
//  2. A record in Edit holds this copy's record lock; no other copy can
//     edit it until post, cancel or close.
//  3. A post writes only if the record's version is the one read; a record
//     changed by another copy since is refused, never overwritten.
//  4. Each post and delete, with the rules that run after it, is one
//     transaction of the store.
//  5. A change of its table the store reports reaches a view before anything
//     reads it: at once when a rule or a detail view follows it, otherwise
//     at its next use (navigation, a value, a change, a new order or range).
// When a public change of a view returns (the outermost one: the rules it
// runs may change the view again inside it), and no rule of the view runs:
//  6. A detail is listed by its master once and names it as its master.
//  7. No rule runs on a record of the view (a record stands in as current
//     only while a rule runs).
//  8. At most PendingChanges::kMost changes wait to be taken in; past that
//     the page is read whole instead.
//  9. The view is among the store's open views of its table exactly while
//     it is open.
// 10. A closed view holds no record, no lock and no waiting change. An open
//     one is on a record of its page, or on none when the page is empty
//     (then at both ends, with nothing beyond); bof only on the page's first
//     record with nothing before it, eof only on its last with nothing after.
// 11. Each record read in has a value for every field, and while no change
//     waits the page follows the view's order, strictly (the record code
//     ends every order), wherever the order can be told without the engine.
// 12. Edit: the buffer holds every field, the edited record is the current
//     one and this copy holds its lock (2). Insert: the buffer holds every
//     field and no lock is held; Browse: no lock is held.
// Debug builds, and builds with LAVENTA_CHECK_INVARIANTS, check 6–12 there
// (checkInvariants); other builds leave no trace of the checks.

#include "store/PendingChanges.h"
#include "store/RowWindow.h"
#include "store/Store.h"
#include "store/StoredRecord.h"
#include "store/TableFile.h"
#include "store/ViewOrder.h"
#include "store/ViewRange.h"
#include "store/schema/FieldKey.h"
#include "store/schema/TableDef.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

#if !defined(NDEBUG) || defined(LAVENTA_CHECK_INVARIANTS)
#define LAVENTA_VIEW_CHECKS 1
#endif

namespace lv::store {

class FilterExpression;

enum class ViewState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// The record rules run at these fixed points; each may throw StoreError to refuse.
struct ViewHooks {
    std::function<void(View&)> onNewRecord;     // after insert/append set up the buffer
    std::function<void(View&)> beforeEdit;
    std::function<void(View&)> beforePost;
    std::function<void(View&)> afterPost;       // inside the post's transaction
    std::function<void(View&)> beforeDelete;
    std::function<void(View&)> afterDelete;     // inside the delete's transaction
    std::function<void(View&)> onCalcFields;    // sets calculated fields of the current record
    std::function<bool(View&)> onFilterRecord;  // false hides the record while filtering is on
    std::function<void(View&, int field)> onDataChange;   // field -1: the current record changed
};

class View {
public:
    View(Store& store, Db db, const QString& table);
    View(Store& store, Db db, TableKey table) : View(store, db, table.name()) {}
    View(Store& store, const QString& schema, const QString& table, int);   // a table outside the logical databases
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // ---- opening
    void open();
    void close();
    bool isOpen() const { return m_state != ViewState::Inactive; }
    ViewState state() const { return m_state; }
    const TableInfo& info() const { return *m_info; }
    Store& store() { return m_store; }
    Db db() const { return m_db; }
    QString tableName() const;

    // ---- order, range, link, filter (may be set while open)
    void setIndexName(const QString& name);           // empty: primary key
    void setIndexFieldNames(const QString& fields);   // "Kod_Kategorii;NAME"
    void setIndexFieldNames(FieldKey field) { setIndexFieldNames(field.name()); }
    QString indexName() const { return m_indexName; }
    void setRange(const QVariantList& low, const QVariantList& high);
    void cancelRange();
    bool findKey(const QVariantList& values);
    // Links this view to `master`: it shows the records whose leading order
    // fields equal `masterFields` of the master's current record.
    void setMaster(View* master, const QString& masterFields);
    void setMaster(View* master, FieldKey masterField) { setMaster(master, masterField.name()); }
    void clearMaster();
    View* master() const { return m_master; }
    void setFilter(const QString& expression);        // throws on a malformed expression
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // A condition the program (never a user) gives in SQL with bound values,
    // asked for at every read and applied with the filter while filtering is
    // on: it lets the engine skip records a filter callback would reject anyway.
    struct Prefilter {
        QString sql;
        QVariantList params;
    };
    std::function<Prefilter()> prefilter;

    // ---- calculated and lookup fields (declared before open)
    void addCalcField(const QString& name, FieldType type, int width = 0);
    // A lookup field shows `resultField` of the record of `db`.`table` whose
    // `lookupKeyField` equals this view's `keyField`.
    void addLookupField(const QString& name, const QString& keyField, Db db, const QString& table,
                        const QString& lookupKeyField, const QString& resultField);

    ViewHooks hooks;

    // ---- navigation
    void first();
    void last();
    void next();
    void prior();
    // Reads that may take in a waiting change of the table (settled) or
    // compute calculated fields, running the view's rules: not const.
    bool bof() { settled(); return m_bof; }
    bool eof() { settled(); return m_eof; }
    bool isEmpty();
    int recordCount();
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {})
    {
        return locate(QStringList{field}, QVariantList{value}, options);
    }
    bool locate(FieldKey field, const QVariant& value, LocateOptions options = {})
    {
        return locate(field.name(), value, options);
    }
    void refresh();
    // Reads the view again from its first record, as open() does: for a
    // change of what its filter lets through that leaves the current record
    // out, one read instead of looking for a neighbour of it.
    void readFromFirst();
    qint64 recordId();   // identity of the current record, 0 when none
    // The identities of the records the view shows, in its order, as first()
    // and then next() up to eof() would visit them; read in one statement,
    // not a page at a time (each page seeks past the ones before it). The
    // view does not move. Filtering on, the filter callback tests each record.
    std::vector<qint64> shownIds();

    // ---- changes
    void insert();
    void append();
    // A new record that keeps the code it had elsewhere (import, exchange,
    // migration) instead of drawing one; only for a table keyed by an AutoInc
    // code. The post refuses a code the table holds, writing nothing; the
    // table's counter then stays past every code stored, so later new
    // records never take it. The code is set after the new-record rules ran:
    // meant for plain table views, not for one whose rule posts at once.
    void appendWithKey(qint64 key);
    void edit();
    void post();
    void cancel();
    void remove();
    // During the post rules: true when the record being posted is new.
    bool postingInsert() const { return m_postingInsert; }
    // The identity of the record the last post stored (0 before any), also
    // when this view's range keeps the record out of sight.
    qint64 postedId() const { return m_postedId; }

    // ---- fields
    int fieldCount() const { return m_fields ? int(m_fields->size()) : 0; }
    int fieldIndex(const QString& name) const;     // -1 when absent
    int requireField(const QString& name) const;   // throws naming the field
    QString fieldName(int i) const { return (*m_fields)[size_t(i)].name; }
    FieldType fieldType(int i) const { return (*m_fields)[size_t(i)].type; }
    QVariant value(int i);
    QVariant value(const QString& name) { return value(requireField(name)); }
    bool isNull(const QString& name);
    qint64 asInt(const QString& name);
    double asDouble(const QString& name);
    QString asString(const QString& name);
    QDate asDate(const QString& name);
    QTime asTime(const QString& name);
    bool asBool(const QString& name);
    void setValue(int i, const QVariant& v);
    void setValue(const QString& name, const QVariant& v) { setValue(requireField(name), v); }
    void clearValue(const QString& name) { setValue(name, QVariant()); }
    // The same by key: the key's name keeps its characters' place, so the
    // field is found by their address.
    int fieldIndex(FieldKey key) const { return fieldIndex(key.name()); }
    int requireField(FieldKey key) const { return requireField(key.name()); }
    QVariant value(FieldKey key) { return value(key.name()); }
    bool isNull(FieldKey key) { return isNull(key.name()); }
    qint64 asInt(FieldKey key) { return asInt(key.name()); }
    double asDouble(FieldKey key) { return asDouble(key.name()); }
    QString asString(FieldKey key) { return asString(key.name()); }
    QDate asDate(FieldKey key) { return asDate(key.name()); }
    QTime asTime(FieldKey key) { return asTime(key.name()); }
    bool asBool(FieldKey key) { return asBool(key.name()); }
    void setValue(FieldKey key, const QVariant& v) { setValue(key.name(), v); }
    void clearValue(FieldKey key) { clearValue(key.name()); }

    int pageSize() { settled(); return int(m_page.size()); }
    // True when the record with this id is among the records read in.
    bool pageHolds(qint64 id);
    // Re-reads record `id` in its place in the page. False when it cannot:
    // the record is not held, or it no longer passes the view's range and
    // filters, or its place in the order changed; then refresh() is due.
    bool refreshRecord(qint64 id);
    // True when record `id` as stored now belongs among the records read in:
    // the view's link, range and filters take it in, and it falls between
    // the first and the last of them in the view's order.
    // `fresh`, the record as stored now (empty: deleted), lets the view
    // decide without the engine where its link, range and filter allow.
    using StoredRecord = store::StoredRecord;
    bool wouldShow(qint64 id, const std::optional<StoredRecord>* fresh = nullptr);
    int currentIndexInPage() { settled(); return m_pos; }
    static std::optional<StoredRecord> readStored(Store& store, const TableInfo& table, qint64 id);
    // Puts `fresh` in the place of the held record with its id, when the
    // record keeps its place in the order (so the link and range take it in
    // as they did) and the view's filter callback, if filtering is on, still
    // takes it. False otherwise, and for a view filtered by an expression:
    // then refreshRecord() is due.
    bool takeStored(const StoredRecord& fresh);
    // Places `fresh`, a record this view does not hold and wouldShow() took
    // in, among the records read in by its order, the current record staying
    // current. False when the place cannot be decided here or the page is
    // full or empty: then refresh() is due.
    bool takeNew(const StoredRecord& fresh);

    // Brings record `id`, as stored now (`fresh`; empty: deleted), into what
    // the view shows: in place when it holds it, among its records when it
    // now belongs there, by reading again when that cannot be decided here.
    void takeChange(qint64 id, const std::optional<StoredRecord>* fresh);
    // The records of `ids` as stored now that the view's link, range and
    // filters take in, each with every field of the view (calculated ones
    // computed), in one statement; a record gone or left out is missing from
    // what is returned. The view neither moves nor takes in waiting changes.
    std::vector<WindowRow> readShown(const std::vector<qint64>& ids);
    // The table fields whose values decide where among its records the view
    // shows a record (its order; the link and range stand on it).
    std::vector<int> orderFields() const;
    // The table fields whose values decide whether and where the view shows
    // a record: its order and what filters it. Nothing when any field may
    // (a filter on: its expression or rule may read any field).
    std::optional<std::vector<int>> placingFields() const;
    // True when nothing follows this view's moves (no detail view, no change
    // rule): a change of its table may wait until the view is next used.
    bool mayDefer() const { return m_details.empty() && !hooks.onDataChange; }
    // Record `id` changed: taken in (takeChange) when the view is next used.
    void deferChange(qint64 id);
    // Any record may have changed: read again when the view is next used.
    void deferRefresh();

    // Store callbacks.
    void afterRollback();
    void detachFromStore();

private:
    // Checks the invariants (6–12) when the outermost change of this view
    // returns normally; an empty object unless the checks are compiled in.
    class Checked {
    public:
#ifdef LAVENTA_VIEW_CHECKS
        explicit Checked(View& view) : m_view(view), m_exceptions(std::uncaught_exceptions()) { ++view.m_checkDepth; }
        ~Checked()
        {
            if (--m_view.m_checkDepth == 0 && std::uncaught_exceptions() == m_exceptions) m_view.checkInvariants();
        }
    private:
        View& m_view;
        int m_exceptions;
#else
        explicit Checked(View&) {}
#endif
    };
    void checkInvariants() const;   // ViewInvariants.cpp
    // Nesting of the public calls on this view that check. In every build,
    // so the layout never depends on the checks.
    int m_checkDepth = 0;

    static constexpr int kPage = 64;   // records read in at a time
    // The value an empty order field stands for in a key (as the order
    // expressions of TableFile give it).
    static QVariant zeroFor(FieldType t);

    struct Row {
        qint64 id = 0;
        qint64 version = 0;
        std::vector<QVariant> values;
        bool calculated = false;
        // Read inside this store transaction serial, when the engine's write
        // mark stood here (0: read outside a transaction).
        quint64 readTx = 0;
        quint64 readMark = 0;
    };
    struct ExtraField {
        QString name;
        FieldType type;
        int width = 0;
        bool lookup = false;
        int keyField = -1;
        QString lookupSql;
    };

    void requireOpen() const;
    // True while the record read into `row` is certainly the stored one:
    // read in the open transaction and written by nobody since.
    bool stillAsRead(const Row& row) const;
    void stamp(Row& row) const;
    // True when the link to the master admits no record at all.
    bool linkedToNothing() const;
    // The link and range as conditions on the order columns, with their
    // values in storage form; false when the link admits nothing.
    bool keyConditions(std::vector<KeyCondition>& out, int& fixed) const;
    // Its two parts: the link to the master (false: linked to nothing) and
    // the range, made once (m_range) for the link fields ahead of it.
    bool masterConditions(std::vector<KeyCondition>& out, int& fixed) const;
    const ViewRange::Conditions& rangeConditions(int fixed) const;
    QVariant keyStorage(int col, const QVariant& v) const;   // a key value as the order column stores it
    // loadFrom() for a range of one code on the key; nothing when the view
    // is not such a range.
    std::optional<bool> loadById(Seek seek);
    // The order of two values of order column `col` as the engine has it,
    // or nothing when only the engine can tell (text under its collation).
    std::optional<int> compareKeyValue(int col, const QVariant& a, const QVariant& b) const;
    std::optional<int> compareKeys(const QVariantList& a, const QVariantList& b, int fixed) const;
    std::optional<bool> wouldShowInMemory(const StoredRecord& fresh);
    // True when the record filters can be applied to a record in hand.
    bool filterDecidedInMemory() const;
    Row rowOf(StoredRecord stored) const;
    // The record just written from `written`, as a read of it would give it.
    StoredRecord storedImage(const Row& written, bool inserted) const;
    // Record `id` when this view's link, range and filters take it in (and,
    // `withinPage`, it falls among the records read in).
    std::optional<Row> readAdmitted(qint64 id, bool withinPage);
    void requireBrowse(const char* what) const;
    void applyOrder(const std::vector<int>& fields, const QString& indexName);
    void rebuildFieldList();
    std::vector<int> parseFieldList(const QString& fields) const;

    // SQL pieces
    QString baseWhere(QVariantList& params, int& fixed) const;
    // The rows past `key` in the order (before it when `seek` is Before), the
    // seek split into parts that each seek on an index (ViewOrder::seekParts).
    std::vector<Row> fetchPast(const QString& where, const QVariantList& params, Seek seek, int fixed, const QVariantList& key,
                               int limit);
    std::vector<Row> fetch(const QString& extraWhere, const QVariantList& extraParams, bool descending, int limit,
                           int fixed);
    std::vector<Row> readRows(const QString& sql, const QVariantList& params);
    Row readRow(Statement& st) const;
    QVariantList orderKey(const Row& row) const;
    QVariantList orderKeyOf(qint64 id, const std::vector<QVariant>& values) const;

    // positioning
    // Runs a rule with `row` standing as the current record.
    void runOn(Row& row, const std::function<void(View&)>& rule);
    bool passesCallback(Row& row);
    void computeCalc(Row& row);
    bool loadFrom(Seek seek, const QVariantList& key);   // page starting at key; false when nothing
    void loadFirst();
    void loadLast();
    void setEmpty();
    void afterMove(bool recordChanged);
    void reposition(const QVariantList& key);
    void notifyDetails();
    void followMaster();
    QVariantList masterValues() const;
    Row* current();
    const Row* current() const;
    Row* active();

    void releaseLock();
    std::vector<QVariant> newRowValues() const;
    void checkLinkFields();

    Store& m_store;
    Db m_db;
    QString m_schema;          // fixed schema for tables outside the logical databases
    QString m_tableName;
    const TableInfo* m_info = nullptr;
    QString m_lockPath;
    ViewState m_state = ViewState::Inactive;

    std::shared_ptr<const std::vector<FieldRef>> m_fields;   // table fields, then extra fields
    std::vector<ExtraField> m_extra;

    QString m_indexName;
    QString m_indexFieldsText;
    ViewOrder m_order;

    ViewRange m_range;
    View* m_master = nullptr;
    QStringList m_masterFields;
    std::vector<View*> m_details;

    QString m_filterText;
    std::shared_ptr<FilterExpression> m_filter;
    bool m_filtered = false;

    std::vector<Row> m_page;
    PendingChanges m_pending;   // taken in by settle() at the next use
    bool m_settling = false;
    void settle();
    void settled()
    {
        if (!m_pending.empty()) settle();
    }
    int m_pos = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_hasMoreAfter = false;
    bool m_hasMoreBefore = false;
    // The last read was of the whole view and found nothing: first() and
    // last() need not ask again (a change of the table is told to the view,
    // a master's move, a range, an order or a filter read it anew).
    bool m_readEmpty = false;

    Row m_buffer;              // record being edited or inserted
    std::vector<bool> m_modified;
    qint64 m_lockedId = 0;
    QVariantList m_returnKey;  // where cancel of an insert goes back to
    Row* m_scratch = nullptr;   // row under a callback (filter, calc)
    bool m_inCalc = false;
    bool m_storeGone = false;
    bool m_postingInsert = false;
    qint64 m_lastNotifiedId = -1;
    qint64 m_postedId = 0;
};

} // namespace lv::store
