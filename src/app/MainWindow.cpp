#include "app/MainWindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lv::app {

MainWindow::MainWindow(const QString& dataFolder, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Лавента - 2007"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* label = new QLabel(QStringLiteral("Лавента: учёт товара и продаж\n\n"
                                            "Каталог данных: %1\n\n"
                                            "Рабочие места (продажи, приход, касса, отчёты) ещё не подключены.")
                                 .arg(dataFolder),
                             central);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    setCentralWidget(central);
    resize(800, 500);
}

} // namespace lv::app
