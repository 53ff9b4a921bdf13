/*
 * A dialog for quality certificates. It heads a CertificatePanel over the shared certificate view
 * with the code and name of the goods view's current item, and it closes only once the panel has
 * stored any pending edit.
 */
#include "stock/ui/CertificateWindow.h"

#include "widgets/ScreenFit.h"
#include "datamodule/rules/RuleContext.h"
#include "stock/StockKeys.h"
#include "stock/ui/CertificatePanel.h"
#include "store/View.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using lv::store::DmView;

namespace lv::app {

using Goods = stock::keys::Goods;

CertificateWindow::CertificateWindow(store::rules::RuleContext& ctx, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTovarSert"));
    setWindowTitle(QStringLiteral("ГОСУДАРСТВЕННЫЕ СЕРТИФИКАТЫ КАЧЕСТВА"));
    auto* root = new QVBoxLayout(this);

    store::View& goods = ctx.dm.view(DmView::Tovar);
    auto* item = new QLabel(this);
    item->setObjectName(QStringLiteral("LabelTovar"));
    // An empty goods view leaves the caption blank.
    if (!goods.isEmpty())
        item->setText(QStringLiteral("Товар: %1   %2").arg(goods.asInt(Goods::Kod)).arg(goods.asString(Goods::Name)));
    item->setStyleSheet(QStringLiteral("font-weight: bold;"));
    root->addWidget(item);

    store::View& certificates = ctx.dm.view(DmView::Sertif);
    // The view is opened here if it is closed, before the panel is built on it.
    if (!certificates.isOpen()) certificates.open();
    m_panel = new CertificatePanel(certificates, ctx.prompt, this);
    root->addWidget(m_panel, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_exit = new QPushButton(QStringLiteral("&Выход"), this);
    m_exit->setObjectName(QStringLiteral("ButtonExit"));
    m_exit->setAutoDefault(false);
    connect(m_exit, &QPushButton::clicked, this, [this] { accept(); });
    bottom->addWidget(m_exit);
    root->addLayout(bottom);
    lv::app::fitToScreen(*this, {980, 560});
}

void CertificateWindow::done(int result)
{
    // Exit and any other close arrive here. A refused store returns without closing, so the window
    // stays open with the edit.
    if (!m_panel->storePending()) return;
    QDialog::done(result);
}

} // namespace lv::app
