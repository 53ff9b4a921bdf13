#pragma once
// "Выберите имя и введите пароль": the list of users and a masked password.
// The result is read by the caller: admitted() after exec().

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace lv::access {
class Access;
}
namespace lv::store {
class View;
}

namespace lv::app {

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(access::Access& access, store::View& users, QWidget* parent = nullptr);

    int exec() override;
    bool admitted() const { return m_admitted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillUsers();
    void onOk();
    void updateLayoutIndicator();

    access::Access& m_access;
    store::View& m_users;
    QListWidget* m_list;
    QLineEdit* m_password;
    QLabel* m_layout;
    QTimer* m_timer;
    bool m_admitted = false;
};

} // namespace lv::app
