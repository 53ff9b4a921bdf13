/*
 * Edits the bill text of one firm at a time while a navigator moves over the shared REKVIZ view.
 * showFirm loads the current firm's code, name and text and keeps the text as shown. storeText
 * writes the editor back through FirmDetails only when it differs. Because storeText runs as the
 * navigator's beforeAction, a failed store stops the move; done calls it too, so a failed store
 * keeps the window open.
 */
#include "firm/ui/BillTextWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "firm/FirmDetails.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/ScreenFit.h"
#include "widgets/ViewNavigator.h"
#include "widgets/ViewTableModel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace lv::app {

using R = store::keys::Rekviz;

BillTextWindow::BillTextWindow(store::rules::RuleContext& rules, firm::FirmDetails& details, QWidget* parent)
    : QDialog(parent), m_rules(rules), m_details(details)
{
    setObjectName(QStringLiteral("FormPrice"));
    setWindowTitle(QStringLiteral("Текст в счёт-заказ"));
    store::View& firms = rules.dm.view(store::DmView::REKVIZ);
    if (!firms.isOpen()) firms.open();
    auto* root = new QVBoxLayout(this);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("LabelFirm"));
    m_name->setTextFormat(Qt::PlainText);
    root->addWidget(m_name);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("DBRichEdit1"));
    root->addWidget(m_text, 1);
    m_model = new ViewTableModel(firms, this);
    m_navigator = new ViewNavigator(firms, *m_model, rules.prompt,
                                    {ViewNavigator::First, ViewNavigator::Prior, ViewNavigator::Next, ViewNavigator::Last}, this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    // The text goes to its own firm before the navigator moves on.
    m_navigator->beforeAction = [this](ViewNavigator::Action) { return storeText(); };
    connect(m_navigator, &ViewNavigator::acted, this, &BillTextWindow::showFirm);
    root->addWidget(m_navigator);
    showFirm();
    fitToScreen(*this, {640, 420});
}

void BillTextWindow::showFirm()
{
    store::View& firms = m_rules.dm.view(store::DmView::REKVIZ);
    // Only a browsing view with a record counts; otherwise the firm is 0, the text is empty and
    // the editor is disabled.
    const bool any = firms.state() == store::ViewState::Browse && !firms.isEmpty();
    m_firm = any ? firms.asInt(R::KOD) : 0;
    m_name->setText(any ? firms.asString(R::NAME) : QString());
    m_shown = m_firm ? m_details.billText(m_firm) : QString();
    m_text->setPlainText(m_shown);
    m_text->setEnabled(m_firm != 0);
}

bool BillTextWindow::storeText()
{
    const QString now = m_text->toPlainText();
    // No firm, or unchanged text, means nothing to store; this counts as success.
    if (!m_firm || now == m_shown) return true;
    if (!m_details.setBillText(m_firm, now)) return false;
    // Keeping the stored text stops a later call from writing it again.
    m_shown = now;
    return true;
}

void BillTextWindow::done(int result)
{
    // done serves accept and reject alike, so even a cancel cannot close with a text that failed
    // to store.
    if (!storeText()) return;
    QDialog::done(result);
}

} // namespace lv::app
