/*
 * A settings dialog whose tabs are generated from the settings catalogue and page list. Each
 * setting gets a check box, spin box or line edit that writes into config::Settings as it changes,
 * except while showSettings fills the controls under m_updating. Three pages get extra widgets:
 * database statistics and the point's details, a currency check file and the advertisement text on
 * the INFO view, and a dial button. The access page carries the users editor. On each
 * non-spontaneous show the settings are loaded and every page refilled; on hide, pending record
 * edits are dropped. The apply button saves the settings.
 */
#include "app/ui/SettingsWindow.h"
#include "clients/Phones.h"

#include "widgets/ScreenFit.h"
#include "platform/PathMapper.h"
#include "forms/CurrencyCheck.h"

#include "app/ui/UsersEditor.h"
#include "access/Access.h"
#include "config/Settings.h"
#include "platform/Prompt.h"
#include "store/StoreError.h"
#include "datamodule/DataModule.h"
#include "store/query/Query.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include "platform/Utf8.h"

using lv::store::DmView;

namespace lv::app {

using config::SettingDef;
using config::SettingKind;
using store::ViewState;

namespace {

// Page names from the catalogue are compared with these to choose the extras and where the users
// editor goes.
const QString kAccessPage = QStringLiteral("Доступ");
const QString kDatabasePage = QStringLiteral("Информация о БД");
const QString kAdditionalPage = QStringLiteral("Дополнительно");
const QString kPhonePage = QStringLiteral("Телефон");

// The tables as their files are named.
const QStringList kStatisticsFiles{
    QStringLiteral("Naklad"), QStringLiteral("Rashod"), QStringLiteral("Detail"),  QStringLiteral("Dok"),
    QStringLiteral("Klient_"), QStringLiteral("Karta"), QStringLiteral("Tovar"),   QStringLiteral("Sertif"),
    QStringLiteral("Zakaz"),  QStringLiteral("DetZakaz"),
};

} // namespace

SettingsWindow::SettingsWindow(config::Settings& settings, access::Access& access, store::DataModule& dm,
                               platform::Prompt& prompt, std::function<QStringList()> pointInfo, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_access(access), m_dm(dm), m_prompt(prompt),
      m_pointInfo(std::move(pointInfo))
{
    setObjectName(QStringLiteral("FormAdmCFG"));
    setWindowTitle(QStringLiteral("Настройки и установки системы \"Лавента-2007\""));
    auto* root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setUsesScrollButtons(true);
    root->addWidget(m_pages, 1);

    const auto& catalogue = config::settingCatalogue();
    QStringList pageNames;
    for (const config::PageDef& p : config::settingPages()) pageNames << platform::utf8Text(p.page);
    // A setting on a page the page list lacks still gets a page of its own.
    std::vector<config::PageDef> pages = config::settingPages();
    // A page is added once however many settings name it. Added pages follow the listed ones, in
    // catalogue order.
    for (const SettingDef& d : catalogue) {
        if (pageNames.contains(platform::utf8Text(d.page))) continue;
        pageNames << platform::utf8Text(d.page);
        pages.push_back({d.page, {}});
    }

    for (const config::PageDef& page : pages) {
        const QString name = platform::utf8Text(page.page);
        QStringList subNames;
        for (std::string_view s : page.subPages) subNames << platform::utf8Text(s);
        std::vector<const SettingDef*> own;   // on the page itself
        // A setting whose sub-page is empty or not listed for its page lands on the page itself.
        // Example: a page listing sub-page "A" shows a setting with sub-page "B" on its own panel.
        for (const SettingDef& d : catalogue)
            if (platform::utf8Text(d.page) == name && !subNames.contains(platform::utf8Text(d.subPage))) own.push_back(&d);

        QWidget* extra = nullptr;
        // Only these three pages get extras; every other page, the access page included, has none.
        if (name == kDatabasePage) extra = buildDatabaseExtras();
        else if (name == kAdditionalPage) extra = buildAdditionalExtras();
        else if (name == kPhonePage) extra = buildPhoneExtras();

        QWidget* tab = nullptr;
        if (name == kAccessPage) {
            // m_users is kept so the show and hide handlers can reload the editor and cancel its
            // pending changes.
            m_users = new UsersEditor(m_access, m_dm, m_prompt, this);
            tab = own.empty() ? static_cast<QWidget*>(m_users) : nullptr;
            if (!tab) {
                // Settings placed on the users page go above the editor.
                tab = new QWidget(this);
                auto* box = new QVBoxLayout(tab);
                box->addWidget(buildPanel(own, nullptr));
                box->addWidget(m_users, 1);
            }
        } else if (subNames.isEmpty()) {
            tab = buildPanel(own, extra);
        } else {
            auto* sub = new QTabWidget(this);
            sub->setObjectName(QStringLiteral("PageControl_") + QString::number(m_pages->count()));
            // The page's own settings and extras get a first sub-tab under the page's name, only
            // when there is something to show.
            if (!own.empty() || extra) sub->addTab(buildPanel(own, extra), name);
            for (const QString& subName : subNames) {
                std::vector<const SettingDef*> defs;
                for (const SettingDef& d : catalogue)
                    if (platform::utf8Text(d.page) == name && platform::utf8Text(d.subPage) == subName) defs.push_back(&d);
                // Each listed sub-page gets a tab even when no setting names it.
                sub->addTab(buildPanel(defs, nullptr), subName);
            }
            tab = sub;
        }
        // An unnamed tab is named "TabSheet_" plus its index; a tab that already has a name, like
        // the sub-page widget above, keeps it.
        tab->setObjectName(tab->objectName().isEmpty() ? QStringLiteral("TabSheet_") + QString::number(m_pages->count())
                                                        : tab->objectName());
        m_pages->addTab(tab, name);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* apply = new QPushButton(QStringLiteral("&Применить"), this);
    apply->setObjectName(QStringLiteral("Button1"));
    apply->setToolTip(QStringLiteral("Сохранить все настройки"));
    apply->setAutoDefault(false);
    buttons->addWidget(apply);
    root->addLayout(buttons);
    // Controls already wrote their values into the settings as they changed; this only saves them.
    connect(apply, &QPushButton::clicked, this, [this] { m_settings.save(); });

    // Wide enough for every page's tab where the screen allows it.
    int width = 980;
    // With scroll buttons off, the tab bar's size hint covers every tab; they are turned back on
    // after measuring.
    m_pages->setUsesScrollButtons(false);
    width = std::max(width, m_pages->tabBar()->sizeHint().width() + 40);
    m_pages->setUsesScrollButtons(true);
    // Example: a 1200-wide tab bar gives max(980, 1240) = 1240; on a screen 900 wide it is cut to
    // 860, and never below 640.
    if (const QScreen* screen = this->screen()) width = std::min(width, screen->availableGeometry().width() - 40);
    lv::app::fitToScreen(*this, {std::max(width, 640), 660});
}

// ------------------------------------------------------------------ generated pages

QWidget* SettingsWindow::buildPanel(const std::vector<const SettingDef*>& defs, QWidget* extra)
{
    // Each panel scrolls, so a long list of settings still fits the dialog's height.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* box = new QVBoxLayout(inner);
    // One row per setting: a check box alone, a spin or an edit with its label beside it.
    for (const SettingDef* d : defs) {
        QWidget* control = buildControl(*d, inner);
        // A check box carries its caption itself, so it takes no label row.
        if (d->kind == SettingKind::Check) {
            box->addWidget(control);
            continue;
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(control, 0, Qt::AlignVCenter);
        auto* label = new QLabel(platform::utf8Text(d->caption), inner);
        label->setWordWrap(true);
        // The label's shortcut focuses the control.
        label->setBuddy(control);
        row->addWidget(label, 1);
        box->addLayout(row);
    }
    if (extra) {
        // The extra is moved into the scrolled widget and sits below the settings.
        extra->setParent(inner);
        box->addSpacing(8);
        box->addWidget(extra);
    }
    box->addStretch();
    scroll->setWidget(inner);
    return scroll;
}

QWidget* SettingsWindow::buildControl(const SettingDef& def, QWidget* parent)
{
    const QString name = platform::utf8Text(def.name);
    QWidget* control = nullptr;
    switch (def.kind) {
    case SettingKind::Check: {
        auto* box = new QCheckBox(platform::utf8Text(def.caption), parent);
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            // m_updating is set while showSettings fills the controls, so those values are not
            // written back.
            if (!m_updating) m_settings.setChecked(name, on);
        });
        if (def.captionCycles) {
            // clicked fires only on user clicks, not on setChecked, so each user click advances
            // the caption once and shows the new text.
            connect(box, &QCheckBox::clicked, this, [this, box, name] {
                m_settings.cycleCaption(name);
                box->setText(m_settings.caption(name));
            });
        }
        control = box;
        break;
    }
    case SettingKind::Number: {
        auto* spin = new QSpinBox(parent);
        // The catalogue's bounds apply; a stored value outside them is shown clamped by the spin
        // box.
        spin->setRange(def.minimum, def.maximum);
        spin->setFixedWidth(110);
        connect(spin, &QSpinBox::valueChanged, this, [this, name](int v) {
            if (!m_updating) m_settings.setNumber(name, v);
        });
        control = spin;
        break;
    }
    case SettingKind::Text: {
        auto* edit = new QLineEdit(parent);
        edit->setFixedWidth(330);
        if (def.masked) edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& text) {
            if (!m_updating) m_settings.setText(name, text);
        });
        control = edit;
        break;
    }
    }
    control->setObjectName(name);
    if (def.caption.empty()) control->setToolTip(name);   // a control without a caption is still named
    // Each control is kept with its definition so showSettings can fill it by kind.
    m_controls.emplace_back(&def, control);
    return control;
}

void SettingsWindow::showSettings()
{
    m_updating = true;
    for (const auto& [def, control] : m_controls) {
        const QString name = platform::utf8Text(def->name);
        switch (def->kind) {
        case SettingKind::Check: {
            auto* box = static_cast<QCheckBox*>(control);
            box->setChecked(m_settings.checked(name));
            // The caption is re-read, since cycling may have changed it.
            box->setText(m_settings.caption(name));
            break;
        }
        case SettingKind::Number: static_cast<QSpinBox*>(control)->setValue(m_settings.number(name)); break;
        case SettingKind::Text: static_cast<QLineEdit*>(control)->setText(m_settings.text(name)); break;
        }
    }
    m_updating = false;
}

// ------------------------------------------------------------------ "Информация о БД"

QWidget* SettingsWindow::buildDatabaseExtras()
{
    auto* w = new QWidget(this);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);

    auto* stats = new QGroupBox(w);
    auto* grid = new QGridLayout(stats);
    auto* run = new QPushButton(QStringLiteral("Статистика БД"), stats);
    run->setObjectName(QStringLiteral("Button2"));
    run->setAutoDefault(false);
    grid->addWidget(run, 0, 0, 1, 4, Qt::AlignLeft);
    // Five tables per column pair: i = 7 gives row 3, columns 2 and 3, so ten tables take four
    // grid columns.
    for (int i = 0; i < statisticsTables().size(); ++i) {
        const QString table = statisticsTables()[i];
        auto* count = new QLabel(QStringLiteral("—"), stats);
        count->setObjectName(QStringLiteral("LabelCount") + table);
        count->setMinimumWidth(80);
        count->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const int r = 1 + i % 5;
        const int c = (i / 5) * 2;
        grid->addWidget(new QLabel(table + QLatin1Char(':'), stats), r, c);
        grid->addWidget(count, r, c + 1);
        // Keyed by the upper-case name, which showStatistics looks up by index.
        m_counts.insert(table, count);
    }
    grid->setColumnStretch(3, 1);
    box->addWidget(stats);
    connect(run, &QPushButton::clicked, this, &SettingsWindow::showStatistics);

    auto* point = new QGroupBox(w);
    auto* form = new QFormLayout(point);
    // Four labels, filled by showPoint from pointInfo's list in the same order.
    const char* captions[] = {"Имя: ", "Путь:", "IP адрес:", "Адрес:"};
    const char* names[] = {"LabelPointName", "LabelPointDir", "LabelPointIP", "LabelPointAddress"};
    for (int i = 0; i < 4; ++i) {
        auto* value = new QLabel(point);
        value->setObjectName(QString::fromLatin1(names[i]));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromUtf8(captions[i]), value);
        m_point.push_back(value);
    }
    box->addWidget(point);
    return w;
}

const QStringList& SettingsWindow::statisticsTables()
{
    // Built once: upper-case copies of the file names in the same order, so index i names the same
    // table in both lists.
    static const QStringList tables = [] {
        QStringList t;
        for (const QString& f : kStatisticsFiles) t << f.toUpper();
        return t;
    }();
    return tables;
}

void SettingsWindow::showStatistics()
{
    QStringList failures;
    for (int i = 0; i < kStatisticsFiles.size(); ++i) {
        const QString& file = kStatisticsFiles[i];
        QLabel* label = m_counts.value(statisticsTables()[i]);
        // Each table is counted in the database it lives in.
        const store::Db db =
            store::findTable(store::Db::RedoRazuSpider, file) ? store::Db::RedoRazuSpider : store::Db::Basa;
        try {
            store::Query q(m_dm.store(), db,
                           QStringLiteral("SELECT SUM(  Kod / Kod  ) Sum_Kol FROM \"%1.DB\" %1").arg(file));
            q.open();
            label->setText(QString::number(q.asInt(QStringLiteral("Sum_Kol"))));
            q.close();
        } catch (const lv::platform::Error& e) {
            // A failing table shows a dash and its message is kept; the loop goes on, and all
            // failures are shown in one message at the end.
            label->setText(QStringLiteral("—"));
            failures << file.toUpper() + QStringLiteral(": ") + e.message();
        }
    }
    if (!failures.isEmpty()) m_prompt.error(QStringLiteral("Ошибка"), failures.join(QLatin1Char('\n')));
}

void SettingsWindow::showPoint()
{
    // Without pointInfo, or with fewer than four entries, the missing labels are cleared, as
    // value() yields an empty string.
    const QStringList info = m_pointInfo ? m_pointInfo() : QStringList();
    for (size_t i = 0; i < m_point.size(); ++i) m_point[i]->setText(info.value(int(i)).trimmed());
}

// ------------------------------------------------------------------ "Дополнительно"

QWidget* SettingsWindow::buildAdditionalExtras()
{
    auto* w = new QWidget(this);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    auto* propis = new QPushButton(QStringLiteral("Проверка валюты в с:\\propis.txt"), w);
    propis->setObjectName(QStringLiteral("Button3"));
    propis->setAutoDefault(false);
    box->addWidget(propis, 0, Qt::AlignLeft);
    connect(propis, &QPushButton::clicked, this, [this] {
        // The amounts from the entered value down to 1 in words, then the value is 0.
        if (!m_paths) return;
        try {
            const QString file = print::writeCurrencyCheckFile(*m_paths, m_settings.number(QStringLiteral("SpinEditCountry")),
                                                               m_settings.number(QStringLiteral("SpinEditVal")));
            // Only after the file is written is the value set to 0, and showSettings shows it; on
            // an error the value stays.
            m_settings.setNumber(QStringLiteral("SpinEditVal"), 0);
            showSettings();
            m_prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Файл проверки записан: %1").arg(file));
        } catch (const platform::Error& e) {
            m_prompt.error(QStringLiteral("Ошибка"), e.message());
        }
    });

    auto* group = new QGroupBox(QStringLiteral("Реклама в документах"), w);
    auto* g = new QVBoxLayout(group);
    m_advert = new QPlainTextEdit(group);
    m_advert->setObjectName(QStringLiteral("DBMemoInfo"));
    m_advert->setMinimumHeight(110);
    g->addWidget(m_advert);
    auto* row = new QHBoxLayout;
    auto* post = new QPushButton(QStringLiteral("✓"), group);
    post->setObjectName(QStringLiteral("NavPostInfo"));
    post->setToolTip(QStringLiteral("Сохранить"));
    auto* cancel = new QPushButton(QStringLiteral("✗"), group);
    cancel->setObjectName(QStringLiteral("NavCancelInfo"));
    cancel->setToolTip(QStringLiteral("Отменить"));
    for (QPushButton* b : {post, cancel}) {
        b->setFixedWidth(34);
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch();
    g->addLayout(row);
    box->addWidget(group);

    connect(m_advert, &QPlainTextEdit::textChanged, this, [this] {
        // Skipped while showAdvert sets the text.
        if (m_updating) return;
        store::View* v = advert();
        if (!v) return;
        try {
            // One record: the first text typed creates it.
            if (v->state() == ViewState::Browse) {
                // In Browse, an empty view (record id 0) gets a new record, any other starts an
                // edit; in insert or edit state the text is just set. Each keystroke writes the
                // whole text.
                if (v->recordId() == 0) v->append();
                else v->edit();
            }
            v->setValue(store::keys::InfoBoard::Info, m_advert->toPlainText());
        } catch (const lv::platform::Error& e) {
            m_prompt.error(QStringLiteral("Ошибка"), e.message());
            // After a failure the memo is reloaded from the view, so it shows what the view holds.
            showAdvert();
        }
    });
    const auto finish = [this](bool keep) {
        store::View* v = advert();
        if (!v) return;
        try {
            if (keep) v->post();
            else v->cancel();
        } catch (const lv::platform::Error& e) {
            m_prompt.error(QStringLiteral("Ошибка"), e.message());
        }
        // The memo is re-read after post or cancel, and after a failure too.
        showAdvert();
    };
    connect(post, &QPushButton::clicked, this, [finish] { finish(true); });
    connect(cancel, &QPushButton::clicked, this, [finish] { finish(false); });
    return w;
}

store::View* SettingsWindow::advert()
{
    store::View& v = m_dm.view(DmView::INFO);
    // Null when the INFO view is closed; callers then do nothing and the memo is disabled.
    return v.isOpen() ? &v : nullptr;
}

void SettingsWindow::showAdvert()
{
    if (!m_advert) return;
    store::View* v = advert();
    m_updating = true;
    // Text is read only when there is a record or one is being edited; an empty view in Browse
    // shows an empty memo.
    const bool has = v && (v->state() != ViewState::Browse || v->recordId() != 0);
    m_advert->setPlainText(has ? v->asString(store::keys::InfoBoard::Info) : QString());
    m_advert->setEnabled(v != nullptr);
    m_updating = false;
}

// ------------------------------------------------------------------ "Телефон"

QWidget* SettingsWindow::buildPhoneExtras()
{
    auto* call = new QPushButton(QStringLiteral("Позвонить по телефону через модем"), this);
    call->setObjectName(QStringLiteral("ButtonFhone"));
    call->setAutoDefault(false);
    connect(call, &QPushButton::clicked, this, &SettingsWindow::callPhone);
    auto* w = new QWidget(this);
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(call);
    box->addStretch();
    return w;
}

platform::DialSettings SettingsWindow::dialSettings() const
{
    return clients::dialSettings(m_settings);
}

void SettingsWindow::callPhone()
{
    const platform::DialSettings s = dialSettings();
    QString number = m_settings.text(QStringLiteral("EditNumberToDial")).trimmed();
    // Unless a program folder is set for dialling, the stored number is offered for editing first;
    // cancelling stops the call.
    if (!s.useProgram || s.programFolder.trimmed().isEmpty()) {
        // Through the modem the number is asked first.
        const auto typed = m_prompt.askText(QStringLiteral("Позвонить"), QStringLiteral("Введите телефон"), number);
        if (!typed) return;
        number = *typed;
    }
    // Whatever the dialler returns is shown to the user.
    m_prompt.inform(QStringLiteral("Сообщение"), m_dialler.dial(s, number));
}

// ------------------------------------------------------------------ showing and hiding

void SettingsWindow::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, such as restoring from minimised; only the
    // program's own show reloads the settings and refills every page.
    if (!event->spontaneous()) {
        m_settings.load();
        showSettings();
        // Remembered so hiding can put the User view back on this user.
        m_userAtShow = m_access.userCode();
        if (m_users) m_users->reload();
        showPoint();
        showAdvert();
    }
    QDialog::showEvent(event);
}

void SettingsWindow::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        // Unposted edits of the records are dropped, and the users page
        // gives the User view back on the user it stood on.
        if (store::View* v = advert(); v && v->state() != ViewState::Browse) {
            try {
                // A failed cancel is ignored so hiding always goes on.
                v->cancel();
            } catch (const lv::platform::Error&) {
            }
        }
        if (m_users) m_users->cancelPending();
        // A code of zero means there was no user at show, so the view is not moved.
        if (m_userAtShow != 0) {
            try {
                m_access.locateUser(m_userAtShow);
            } catch (const lv::platform::Error&) {
            }
        }
    }
    QDialog::hideEvent(event);
}

} // namespace lv::app
