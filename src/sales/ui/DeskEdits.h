#pragma once
// The sales desk's open edits stored before an operation runs: what the desk
// holds in edit (the invoice header, the line, the stock list's lot) is
// posted, so the operation, which reads the records as stored, works on what
// the operator sees, and the desk's later post meets no changed record.
// Saving them is the window's job; operations never look for the desk.

namespace lv::store {
class DataModule;
}

namespace lv::app {

enum class DeskLine { Post, Leave };

// `line` Leave: the line's edit is left to the caller (the re-pricing of the
// current line stores the typed price its own way).
void postDeskEdits(store::DataModule& dm, DeskLine line = DeskLine::Post);

} // namespace lv::app
