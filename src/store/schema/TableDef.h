#pragma once
// Declarative table definitions: every table of the installation is described
// once here, and table creation, views, exchange and export read these.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lv::store {

enum class FieldType : std::uint8_t {
    AutoInc,   // 32-bit code assigned by the store, ascending, never reused
    Alpha,     // text of at most `width` characters (20 when not declared)
    Number,    // 64-bit floating point
    Money,     // 64-bit floating point shown as money
    Short,     // 16-bit signed integer
    Long,      // 32-bit signed integer
    Logical,   // boolean; empty reads as false
    Date,      // calendar date
    Time,      // time of day
    Timestamp, // date and time
    Memo,      // text of any length
    FmtMemo,   // formatted (rich) text of any length
    Graphic,   // picture bytes
    Binary,    // byte string of any length
};

// Logical databases; `Fixed` is the directory that always holds BOX.
enum class Db : std::uint8_t { Fixed, Basa, RedoRazuSpider, BuhOVR, Account };

struct FieldDef {
    std::string_view name;
    FieldType type;
    int width = 0;              // Alpha only; 0 means the default width 20
    std::string_view label {};  // caption the forms give the field, if any
};

// A secondary index. `fields` lists the ordering fields separated by ';'.
// An empty `name` declares an order by a field list that operations ask for
// directly ("Kateg_Tovara;Name"); the store names such an index itself.
// A unique index refuses a second record with the same values, compared as
// the index orders them (text without regard to case).
struct IndexDef {
    std::string_view name;
    std::string_view fields;
    bool unique = false;
};

struct TableDef {
    std::string_view name;   // table name as the catalogue spells it; file name without ".DB"
    Db db;
    std::string_view key;    // primary key field ("Kod", "KOD", "System"...); empty = none
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

using F = FieldType;

} // namespace lv::store
