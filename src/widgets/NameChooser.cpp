/*
 * Shows a modal list of coded names with a search line that hides the rows it does not match. Each
 * row carries its code in Qt::UserRole. accept turns the highlighted shown row into the chosen
 * code, or the first shown row when a search is typed, and refuses to close otherwise. An event
 * filter on the search line sends Down and PageDown into the list.
 */
#include "widgets/NameChooser.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace lv::app {

NameChooser::NameChooser(const QString& title, const std::vector<Entry>& entries, qint64 current, QWidget* parent)
    : QDialog(parent), m_search(new QLineEdit(this)), m_list(new QListWidget(this))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_search->setPlaceholderText(QStringLiteral("Поиск по наименованию"));
    m_list->setMinimumSize(420, 320);
    for (const auto& [code, name] : entries) {
        auto* item = new QListWidgetItem(name, m_list);
        item->setData(Qt::UserRole, code);
        // A current of 0 highlights nothing. With duplicate codes, the last matching row ends up
        // highlighted, because each match calls setCurrentItem again.
        if (code == current && current != 0) m_list->setCurrentItem(item);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_search);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(m_search, &QLineEdit::textChanged, this, &NameChooser::filter);
    connect(buttons, &QDialogButtonBox::accepted, this, &NameChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a row, by double-click or Enter in the list, goes through the same accept, so the
    // choosing rules hold there too.
    connect(m_list, &QListWidget::itemActivated, this, &NameChooser::accept);
    m_search->installEventFilter(this);
    // The opening row is centred so that rows around it are visible. The focus then goes to the
    // search line, so typing filters at once.
    if (m_list->currentItem()) m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::PositionAtCenter);
    m_search->setFocus();
}

std::optional<qint64> NameChooser::highlighted() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // A current item that is hidden or deselected is no choice; filter clears both when it hides
    // the current row.
    if (!item || item->isHidden() || !item->isSelected()) return std::nullopt;
    return item->data(Qt::UserRole).toLongLong();
}

std::optional<qint64> NameChooser::firstShown() const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->isHidden()) return m_list->item(i)->data(Qt::UserRole).toLongLong();
    return std::nullopt;
}

void NameChooser::accept()
{
    m_chosen = highlighted();
    // A search typed narrows to what is meant: its first shown row.
    if (!m_chosen && !m_search->text().isEmpty()) m_chosen = firstShown();
    if (!m_chosen) return;   // nothing shown is highlighted: nothing to choose yet
    QDialog::accept();
}

void NameChooser::filter(const QString& text)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setHidden(!m_list->item(i)->text().contains(text, Qt::CaseInsensitive));
    // A highlighted row the search hid is no longer a choice.
    if (QListWidgetItem* item = m_list->currentItem(); item && item->isHidden()) {
        m_list->setCurrentItem(nullptr);
        m_list->clearSelection();
    }
}

bool NameChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_PageDown) {
            // A highlighted row is kept. Otherwise the first shown row becomes current; with every
            // row hidden, the focus still moves to the empty list.
            if (!highlighted()) {
                for (int i = 0; i < m_list->count(); ++i)
                    if (!m_list->item(i)->isHidden()) {
                        m_list->setCurrentRow(i);
                        break;
                    }
            }
            m_list->setFocus();
            // Returning true keeps the key away from the line edit.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lv::app
