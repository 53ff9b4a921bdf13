#pragma once
// The receipt window: suppliers and their documents, a document's lines,
// the current line with its distribution over trading points. It reads
// the shared views "Klient_" → "Dok" → "Detail" (each a detail of the one
// before) page by page, and leaves every change to the receipt logic
// (ReceiptDocuments, ReceiptLines, Posting), which works by code.
//
// Invariants:
//  1. The shared views stand on the rows the grids show as current, so an
//     operation acts on what the person sees.
//  2. A line's fields are typed into the line view and stored when the
//     field is left; the recalculation then runs on the stored line.
//  3. A distributed line's fields are read-only.

#include "widgets/Choosers.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace lv::platform {
class PathMapper;
class SettingsStore;
}
namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}
namespace lv::receipts {
class ReceiptQuestions;
class Posting;
class ReceiptDocuments;
class ReceiptLines;
}

namespace lv::app {

class ChangeSubscription;
class PagedGrid;
class ViewTableModel;

struct ReceiptSetup {
    store::rules::RuleContext& rules;
    const platform::PathMapper& paths;
    // Who answers the receipt operations' questions (ReceiptDialogs in the program).
    receipts::ReceiptQuestions& questions;
    // Opens a reference book by its id under a caption (the "Страна" label).
    std::function<void(const char* book, const QString& caption)> openBook;
    // Where the grids' column layouts are kept (none: not kept).
    platform::SettingsStore* registry = nullptr;
    QString programPath;
    // "Пароль" of "Сервис": the change of the supervisor password (after right 198).
    std::function<bool()> changePassword;
    // The client directory and the compact chooser, for the payments' clients and payers.
    ClientDirectoryChoice clientDirectory;
    ClientDirectoryChoice compactClients;
    // The reports of "Отчёты" that print the current document's lists
    // (print::ReceiptList as a number) and the receipts' journal.
    std::function<void(int list)> printList;
    std::function<void()> printJournal;
    // "Оборот по клиенту": the statement of client `client` over the window's period.
    std::function<void(qint64 client, const QDate& from, const QDate& to)> clientTurnover;
};

class ReceiptWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReceiptWindow(ReceiptSetup setup, QWidget* parent = nullptr);
    ~ReceiptWindow() override;

    // Runs a command by its caption, as its button or menu entry does.
    bool runCommand(const QString& caption);

    // Moves the shared views (and the grids) to a supplier, document, line.
    void showSupplier(qint64 supplier);
    void showDocument(qint64 doc);
    void showLine(qint64 line);

    qint64 currentDocument();
    qint64 currentLine();
    QTabWidget* pages() const { return m_pages; }
    QLineEdit* lineField(const QString& field) const;
    QLabel* monitor() const { return m_monitor; }
    QTableView* rowsGrid() const { return m_rowsGrid; }

protected:
    void done(int result) override;

private:
    struct Command {
        QString caption;
        QKeySequence key;
        std::function<void()> run;
    };

    QWidget* buildSupplierPage();
    QWidget* buildDocumentPage();
    QWidget* buildContentsPage();
    QWidget* buildLinePage();
    QWidget* buildTotalBar();
    void buildCommands();
    void addCommand(const QString& caption, const QKeySequence& key, std::function<void()> run);
    QPushButton* commandButton(const QString& text, const QString& command, QWidget* parent);

    void refresh();
    void showState();   // what the grids do not show: fields, totals, locks
    void showLineFields();
    void showTotals();
    void leaveField(const QString& field);
    void focusNext(const QString& field);

    void newDocument();
    void addLine();
    void removeLine();
    void changeNumber();
    void changeDate(bool creation);
    void changeSupplier();
    void editRow();
    void showHangingRecords(qint64 line);
    void notYet(const QString& caption);
    void showSearchState();
    void makeDocumentGrids();
    void setDocumentsBySupplier(bool bySupplier);
    void exchangeLayouts(bool restore);
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    store::View& view(const char* name);

    ReceiptSetup m_setup;
    store::rules::RuleContext& m_ctx;
    std::unique_ptr<receipts::ReceiptDocuments> m_documents;
    std::unique_ptr<receipts::ReceiptLines> m_lines;
    std::unique_ptr<receipts::Posting> m_posting;
    std::vector<Command> m_commands;

    QTabWidget* m_pages = nullptr;
    PagedGrid* m_suppliers = nullptr;
    PagedGrid* m_supplierDocs = nullptr;
    PagedGrid* m_docs = nullptr;
    PagedGrid* m_docLines = nullptr;
    PagedGrid* m_lines_ = nullptr;
    PagedGrid* m_payments = nullptr;
    std::unique_ptr<store::View> m_rows;   // every row of the current line, empty ones too
    ViewTableModel* m_rowsModel = nullptr;
    QTableView* m_rowsGrid = nullptr;
    std::map<QString, QLineEdit*> m_fields;
    QLabel* m_lineCaption = nullptr;
    QLabel* m_monitor = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_supplierMode = nullptr;      // LabelSeek
    QLabel* m_lock = nullptr;              // the commission order text
    QComboBox* m_payment = nullptr;        // Met
    QCheckBox* m_link = nullptr;           // CheckBox2
    QLineEdit* m_supplierSearch = nullptr; // E_Locate
    QPushButton* m_supplierFilter = nullptr; // Button28
    QLabel* m_lineMode = nullptr;          // LabelDetSeek
    QLineEdit* m_lineSearch = nullptr;     // EditSeek
    QPushButton* m_lineFilter = nullptr;   // Button7
    QSpinBox* m_markup = nullptr;        // SpinEditAvto
    QLineEdit* m_rate = nullptr;         // EditUE
    QCheckBox* m_onePoint = nullptr;     // CheckBox: "Склад" / "Склады"
    QCheckBox* m_nextLine = nullptr;     // CheckBoxTovar
    QCheckBox* m_period = nullptr;       // CheckBox1
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QString m_typedSum;                  // the sum field typed by hand since it was entered
    // The fields and totals shown again when the store tells of a change to
    // their views' tables; the grids' models follow on their own.
    std::unique_ptr<ChangeSubscription> m_stateShown;
    bool m_showing = false;
};

} // namespace lv::app
