#pragma once
// The receipt window's searches and filters: suppliers by name, code or INN
// (the label cycles ">>Имя==>" → ">>Код==>" → ">>ИНН==>"), lines by name or
// goods code (">>Имя==>" / ">>Код==>"). A search moves the shared view to the
// first match; a filter keeps the records whose field holds the text. The
// mode and text live in the window state (WindowState::clients and
// receiptLines), shared with the main window's client search.

#include <QString>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::receipts {

using store::rules::RuleContext;

class ReceiptSearch {
public:
    explicit ReceiptSearch(RuleContext& ctx);

    QString supplierMode() const;
    QString nextSupplierMode();
    // False when nothing matches or the text cannot be read in this mode
    // ("Неправильное значение параметра поиска!" for a code or INN search
    // given letters where a number is needed).
    bool findSupplier(const QString& text);
    void toggleSupplierFilter(const QString& text);
    bool supplierFilterOn() const;

    QString lineMode() const;
    QString nextLineMode();
    bool findLine(const QString& text);
    void toggleLineFilter(const QString& text);
    bool lineFilterOn() const;

private:
    RuleContext& m_ctx;
};

} // namespace lv::receipts
