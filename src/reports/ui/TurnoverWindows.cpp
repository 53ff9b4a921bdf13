/*
 * Collects the goods turnover command's parameters in a modal window, shows its computed lines in
 * a read-only grid, and ties both together in askGoodsTurnover. That function runs the steps in a
 * fixed order: the module right, the parameters, the lines, the optional grid, then the report
 * form. The lines vector belongs to the caller, and the grid's model only refers to it. The goods
 * chooser can be passed in; when none is passed, the data module's goods list is used.
 */
#include "reports/ui/TurnoverWindows.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "store/StoredRow.h"
#include "store/schema/Keys.h"
#include "widgets/Choosers.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace lv::reports::ui {

namespace {

// The lines of the turnover as the grid shows them: the printed columns.
class TurnoverRowsModel : public QAbstractTableModel {
public:
    TurnoverRowsModel(const std::vector<TurnoverRow>& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows) {}

    // Flat table: a valid parent has no children, so every line hangs off the root.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    // The column count comes from kTitles, so a new title adds a column, and data() needs a
    // matching case for it.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(std::size(kTitles)); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        // Rows are numbered from 1 in the vertical header, so the first line shows 1, not 0.
        if (orientation == Qt::Vertical) return section + 1;
        return QString::fromUtf8(kTitles[section]);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        // The name column is left-aligned and every number column right-aligned.
        if (role == Qt::TextAlignmentRole)
            return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        const TurnoverRow& r = m_rows[size_t(index.row())];
        // The money amounts are derived from the row by amountsOf on every display request, so
        // they are never stored in the model.
        const TurnoverAmounts a = amountsOf(r);
        // Quantities use up to 12 significant digits with no fixed decimals: 3 shows as "3" and
        // 2.5 as "2.5".
        auto quantity = [](double q) { return QString::number(q, 'g', 12); };
        switch (index.column()) {
        case 0: return r.name;
        case 1: return platform::moneyText(r.cena);
        case 2: return quantity(r.ostOpen);
        case 3: return platform::moneyText(a.ostOpen);
        case 4: return quantity(r.prihod);
        case 5: return platform::moneyText(a.prihod);
        case 6: return quantity(r.rashod);
        case 7: return platform::moneyText(a.rashod);
        case 8: return platform::moneyText(r.cenaSkid);
        case 9: return platform::moneyText(a.sale);
        case 10: return platform::moneyText(a.income);
        case 11: return quantity(r.ostClose());
        case 12: return platform::moneyText(a.ostClose);
        default: return {};
        }
    }

private:
    // Thirteen titles in display order, matching cases 0 to 12 of data(); several columns share
    // the title "Сумма" because each amount follows its own quantity or price.
    static constexpr const char* kTitles[] = {"Наименование", "Цена закупки", "Остаток ", "Сумма", "Приход", "Сумма", "Расход",
                                              "Сумма", "Цена продажи", "Сумма продажи", "Доход", "Остаток", "Сумма"};
    const std::vector<TurnoverRow>& m_rows;
};

} // namespace

TurnoverOptionsWindow::TurnoverOptionsWindow(store::rules::RuleContext& ctx, GoodsChoice chooseGoods, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_chooseGoods(std::move(chooseGoods))
{
    setObjectName(QStringLiteral("FormOborotTovar"));
    setWindowTitle(QStringLiteral("Параметры отчета"));
    auto* l = new QVBoxLayout(this);
    auto box = [this, l](const char* caption, const char* name) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Every switch starts checked, so the defaults are all five options on.
        b->setChecked(true);
        l->addWidget(b);
        return b;
    };
    m_fromStock = box("От остатков", "CheckBoxOst");
    m_byName = box("От наименования", "CheckBoxName");
    m_hideZeros = box("Убрать нули", "CheckBoxZero");
    m_view = box("Просмотр", "CheckBoxView");
    m_documentDate = box("Дата документа", "CheckBoxDate");

    auto* articleRow = new QHBoxLayout;
    articleRow->addWidget(new QLabel(QStringLiteral("Артикул"), this));
    m_article = new QLineEdit(this);
    m_article->setObjectName(QStringLiteral("EditArtikul"));
    // The article is limited to 25 characters as typed.
    m_article->setMaxLength(25);
    articleRow->addWidget(m_article, 1);
    l->addLayout(articleRow);
    m_catalogue = new QPushButton(QStringLiteral("Выбор из справочника"), this);
    l->addWidget(m_catalogue);
    connect(m_catalogue, &QPushButton::clicked, this, &TurnoverOptionsWindow::chooseFromCatalogue);

    auto* buttons = new QHBoxLayout;
    m_choose = new QPushButton(QStringLiteral("Выбор"), this);
    m_choose->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addWidget(m_choose);
    buttons->addWidget(cancel);
    l->addLayout(buttons);
    // "Выбор" accepts the dialog; askTurnoverOptions returns options only on acceptance.
    connect(m_choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TurnoverOptions TurnoverOptionsWindow::options() const
{
    // The article is trimmed, so "  A1 " becomes "A1".
    return {.fromStock = m_fromStock->isChecked(),
            .byName = m_byName->isChecked(),
            .hideZeros = m_hideZeros->isChecked(),
            .view = m_view->isChecked(),
            .documentDate = m_documentDate->isChecked(),
            .article = m_article->text().trimmed()};
}

void TurnoverOptionsWindow::chooseFromCatalogue()
{
    using store::keys::Tovar;
    // The injected chooser is used when set; otherwise the goods view of the data module is
    // offered. A cancelled choice leaves the edit unchanged.
    const std::optional<qint64> goods =
        m_chooseGoods ? m_chooseGoods(this) : app::chooseGoods(m_ctx.dm.view(store::DmView::Tovar), this);
    if (!goods) return;
    const store::StoredRow item(m_ctx.dm.store(), Tovar::table.db, Tovar::table, *goods);
    const QString article = item.asString(Tovar::Artikul).trimmed();
    // An item without an article gives a message and keeps the previous article text.
    if (article.isEmpty()) {
        m_ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("У выбранного товара нет артикула."));
        return;
    }
    m_article->setText(article);
}

TurnoverRowsWindow::TurnoverRowsWindow(const std::vector<TurnoverRow>& rows, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormView"));
    setWindowTitle(QStringLiteral("Просмотр оборотки "));
    auto* l = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    // The model is parented to the grid, so it is deleted with it, but it keeps only a reference
    // to rows.
    m_grid->setModel(new TurnoverRowsModel(rows, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Each row is the font height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    l->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* print = new QPushButton(QStringLiteral("Печать"), this);
    print->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(print);
    buttons->addWidget(close);
    l->addLayout(buttons);
    // "Печать" accepts, which makes showTurnoverRows return true; "Закрыть" or closing the window
    // rejects.
    connect(print, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 600);
}

std::optional<TurnoverOptions> askTurnoverOptions(store::rules::RuleContext& ctx, QWidget* parent, const GoodsChoice& chooseGoods)
{
    TurnoverOptionsWindow w(ctx, chooseGoods, parent);
    if (w.exec() != QDialog::Accepted) return std::nullopt;
    return w.options();
}

bool showTurnoverRows(const std::vector<TurnoverRow>& rows, QWidget* parent)
{
    TurnoverRowsWindow w(rows, parent);
    return w.exec() == QDialog::Accepted;
}

std::optional<print::PreparedForm> askGoodsTurnover(store::rules::RuleContext& ctx, const ReportChoices& choices, QWidget* parent,
                                                    const ReportProgress& progress, const GoodsChoice& chooseGoods)
{
    // The right is checked before any window opens, so a refused user sees no parameters.
    if (!ctx.checkModule(kGoodsTurnoverRight)) return std::nullopt;
    const std::optional<TurnoverOptions> options = askTurnoverOptions(ctx, parent, chooseGoods);
    if (!options) return std::nullopt;
    // The lines are computed over the chosen period before any grid; a null result ends the
    // command.
    std::optional<std::vector<TurnoverRow>> rows = goodsTurnoverRows(ctx, choices.from, choices.to, *options, progress);
    if (!rows) return std::nullopt;
    // When "Просмотр" is off the grid is skipped. When it is on, closing the grid without "Печать"
    // cancels the report.
    if (options->view && !showTurnoverRows(*rows, parent)) return std::nullopt;
    // The rows are moved into the form, since they are not used after this.
    return goodsTurnoverForm(std::move(*rows), choices, *options);
}

} // namespace lv::reports::ui
