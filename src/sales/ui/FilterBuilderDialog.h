#pragma once
// "[супер фильтр по накладным]": builds a filter of the invoice list from
// the invoice's fields, ready expressions and operator buttons. The text
// goes through the program's own filter grammar, never into SQL.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace lv::sales {
class InvoiceFilterBuilder;
}

namespace lv::app {

class FilterBuilderDialog : public QDialog {
    Q_OBJECT
public:
    FilterBuilderDialog(sales::InvoiceFilterBuilder& builder, QWidget* parent = nullptr);

private:
    void sync();
    sales::InvoiceFilterBuilder& m_builder;
    QLineEdit* m_edit;
    QLabel* m_state;
    std::function<void()> m_toggleCaption;
};

} // namespace lv::app
