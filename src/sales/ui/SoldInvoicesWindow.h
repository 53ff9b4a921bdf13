#pragma once
// The list "Поиск по SN": the invoices that sold an article, one row each
// (code, date, number, client, goods), from which "В Ы Б О Р", Enter or a
// double click chooses one. Closed otherwise, nothing is chosen.

#include "sales/SalesQuestions.h"

#include <QDialog>
#include <optional>

class QTableWidget;

namespace lv::app {

class SoldInvoicesWindow : public QDialog {
    Q_OBJECT
public:
    SoldInvoicesWindow(const QString& serial, const QList<sales::SoldInvoice>& rows, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    // "В Ы Б О Р": the current row's invoice is chosen and the window closes.
    void choose();
    std::optional<qint64> chosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<sales::SoldInvoice> m_rows;
    QTableWidget* m_grid = nullptr;
    std::optional<qint64> m_chosen;
};

// Shows the list modally over `parent`; the invoice chosen.
std::optional<qint64> chooseSoldInvoice(const QString& serial, const QList<sales::SoldInvoice>& rows, QWidget* parent);

} // namespace lv::app
