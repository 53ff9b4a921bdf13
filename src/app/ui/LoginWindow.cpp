/*
 * Builds the operator login dialog: a user list filled from the users view, a masked password
 * line, a keyboard-layout indicator, and the ОК and Выход buttons. exec() clears the password and
 * the admitted flag and refills the list. It then polls the input language every 500 ms while the
 * dialog runs. Choosing a list row locates the users view on that record. onOk sends the password
 * text to Access::tryLogin and sets admitted only when it succeeds.
 */
#include "app/ui/LoginWindow.h"

#include "access/Access.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace lv::app {

// The title hint combined with CustomizeWindowHint gives a title bar without the close and
// minimise buttons, and the window stays above others.
LoginWindow::LoginWindow(access::Access& access, store::View& users, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint),
      m_access(access), m_users(users)
{
    setObjectName(QStringLiteral("FormPassword"));
    setWindowTitle(QStringLiteral("Выберите имя и введите пароль"));
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Система контроля и ограничения доступа"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 1);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    root->addWidget(heading);
    root->addWidget(new QLabel(QStringLiteral("Оператор"), this));
    m_list = new QListWidget(this);
    m_list->setMinimumSize(320, 160);
    root->addWidget(m_list);
    auto* pwRow = new QHBoxLayout;
    pwRow->addWidget(new QLabel(QStringLiteral("Пароль :"), this));
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    pwRow->addWidget(m_password, 1);
    m_layout = new QLabel(this);
    m_layout->setObjectName(QStringLiteral("StaticTextRu"));
    m_layout->setFixedWidth(28);
    m_layout->setAlignment(Qt::AlignCenter);
    pwRow->addWidget(m_layout);
    root->addLayout(pwRow);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    root->addLayout(buttons);

    // Enter reaches "ОК" once, through the password's returnPressed: as the
    // dialog's default button it would be pressed a second time by the same
    // key, after the refusal's message had closed.
    for (QPushButton* b : {ok, exit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, &LoginWindow::onOk);
    // Выход clears the result explicitly before rejecting, so admitted() reads false afterwards.
    connect(exit, &QPushButton::clicked, this, [this] {
        m_admitted = false;
        reject();
    });
    // Enter in the list moves to the password; Enter in the password presses "ОК".
    m_list->installEventFilter(this);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginWindow::onOk);
    // Row -1, which clearing the list produces, is ignored. The item's UserRole holds the recordId
    // stored by fillUsers, and it is passed as the key for User::Kod.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0) return;
        m_users.locate(store::keys::User::Kod, m_list->item(row)->data(Qt::UserRole));
    });
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &LoginWindow::updateLayoutIndicator);
}

// Return and Enter on the list are consumed and only move focus. Every other key and object goes
// to QDialog as usual.
bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_password->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The recordId is remembered before the loop because walking from first to eof moves the view.
// After filling, the row with the remembered id is selected, or the first row if none matches.
// That selection fires currentRowChanged, which locates the view back onto the chosen record.
void LoginWindow::fillUsers()
{
    const qint64 keep = m_users.recordId();
    m_list->clear();
    for (m_users.first(); !m_users.eof(); m_users.next()) {
        auto* item = new QListWidgetItem(m_users.asString(store::keys::User::Name), m_list);
        item->setData(Qt::UserRole, m_users.recordId());
    }
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toLongLong() == keep) m_list->setCurrentRow(i);
    if (m_list->currentRow() < 0 && m_list->count() > 0) m_list->setCurrentRow(0);
}

// Each run starts with an empty password and a false result. The indicator is set at once, before
// the first timer tick, and the timer stops as soon as the modal loop returns.
int LoginWindow::exec()
{
    m_password->clear();
    m_admitted = false;
    fillUsers();
    updateLayoutIndicator();
    m_timer->start(500);
    m_list->setFocus();
    const int r = QDialog::exec();
    m_timer->stop();
    return r;
}

// An exception counts as a refusal. No message is shown here; the password is selected and
// refocused so it can be retyped.
void LoginWindow::onOk()
{
    try {
        if (m_access.tryLogin(m_password->text())) {
            m_admitted = true;
            accept();
            return;
        }
    } catch (const lv::platform::Error&) {
    }
    m_password->selectAll();
    m_password->setFocus();
}

void LoginWindow::updateLayoutIndicator()
{
    // Any language other than Russian shows "EN" on red; Russian shows "RU" on green.
    const bool russian = QGuiApplication::inputMethod()->locale().language() == QLocale::Russian;
    m_layout->setText(russian ? QStringLiteral("RU") : QStringLiteral("EN"));
    m_layout->setToolTip(russian ? QStringLiteral("Русский язык") : QStringLiteral("Английский язык"));
    m_layout->setStyleSheet(russian ? QStringLiteral("color: white; background: green;")
                                    : QStringLiteral("color: white; background: red;"));
}

} // namespace lv::app
