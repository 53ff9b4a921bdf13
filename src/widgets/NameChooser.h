#pragma once
// A list of records by name with a search line above it. What the search
// hides can never be chosen: Enter or "OK" choose the highlighted row of
// what the list shows; with none highlighted they choose the first shown
// row when a search is typed, else nothing and the chooser stays open. It opens on the record given as current.
// Down in the search line steps into the list on its first shown row.

#include <QDialog>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;
class QListWidget;

namespace lv::app {

class NameChooser : public QDialog {
public:
    using Entry = std::pair<qint64, QString>;   // code, name
    NameChooser(const QString& title, const std::vector<Entry>& entries, qint64 current, QWidget* parent = nullptr);

    // The code of the row chosen when the chooser was accepted.
    std::optional<qint64> chosen() const { return m_chosen; }
    // The highlighted shown row's code, if any.
    std::optional<qint64> highlighted() const;
    QLineEdit* search() const { return m_search; }
    QListWidget* list() const { return m_list; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const QString& text);
    std::optional<qint64> firstShown() const;

    QLineEdit* m_search;
    QListWidget* m_list;
    std::optional<qint64> m_chosen;
};

} // namespace lv::app
