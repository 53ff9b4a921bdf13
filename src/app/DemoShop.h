#pragma once
// A small demo shop for a fresh installation: reference books, goods,
// clients and suppliers, the own firm with its counters, its bank and a
// second bank account, a few accounts of the chart, an administrator, three
// posted receipts and three sales invoices written off the lots, so
// that a newcomer opens a working sales desk instead of empty tables.

namespace lv::store {

class Store;

// Fills the installation bound to `store` (every logical database bound,
// the trading point with Kod 1 present) in one transaction, through table
// views only. Does nothing and returns false when the goods catalogue
// already has records; returns true when it filled the shop.
//
// Log-ins it creates: user "Администратор" with password 1; supervisor
// password 1111.
bool fillDemoShop(Store& store);

} // namespace lv::store
