#pragma once
// "Путь к Базе Данных (Alias)": the paths of the three named aliases.

#include <QDialog>

class QLineEdit;

namespace lv::platform {
class PathMapper;
class Prompt;
}

namespace lv::app {

class AliasRegistry;

class AliasWindow : public QDialog {
    Q_OBJECT
public:
    AliasWindow(AliasRegistry& aliases, platform::Prompt& prompt, const platform::PathMapper& paths,
                QWidget* parent = nullptr);

private:
    void pick(int i);
    AliasRegistry& m_aliases;
    platform::Prompt& m_prompt;
    const platform::PathMapper& m_paths;
    QLineEdit* m_edits[3];
};

} // namespace lv::app
