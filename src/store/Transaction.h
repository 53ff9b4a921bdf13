#pragma once
// Groups several changes into one unit: commit() makes them all durable;
// leaving the scope without commit() rolls every one of them back.

namespace lv::store {

class Store;

class Transaction {
public:
    explicit Transaction(Store& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Store& m_store;
    bool m_open = true;
};

// The reads of one step grouped: outside a transaction they run in one read
// transaction of the engine, seeing one state of the files and taking the
// files' read locks once instead of at every statement. Inside a
// transaction, or when a write begins within, it does nothing more.
class ReadGroup {
public:
    explicit ReadGroup(Store& store);
    ~ReadGroup();
    ReadGroup(const ReadGroup&) = delete;
    ReadGroup& operator=(const ReadGroup&) = delete;

private:
    Store& m_store;
    bool m_grouped = false;
};

} // namespace lv::store
