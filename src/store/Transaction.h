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

} // namespace lv::store
