// The folders of src/ are layers, lower never including higher, in the order
// the README's "Layer order:" line writes down: platform, the store and the
// shared layers, the forms kit, then the subsystems one by one (each with its
// windows in ui/), then app. A subsystem includes only the subsystems before
// it, so a chain of subsystems is checked link by link.
// Logic (anything outside a ui/ folder, widgets/ and app/) never includes a
// window header. This test reads every #include "…" line and names each
// include that breaks the order.
// Logic outside the windows (the ui/ folders) also reaches the shared data
// module's views by their typed keys (DmView) only: the component names are
// spelled in the table of views and looked up by name only in windows.
// Only the store speaks to the database engine: no file outside src/store/
// calls engine() or holds an engine statement (SELECT … FROM, INSERT INTO,
// UPDATE … SET, DELETE FROM, CREATE TABLE) in a string literal. A statement
// of the report query dialect, which the store translates for each engine,
// names its tables as files ("Naklad.DB") or takes named parameters (:K).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(LAVENTA_SOURCE_DIR);

// The folders of the README's order line, lowest first; empty when the line is missing.
QStringList layerOrder()
{
    QFile readme(kSource + QStringLiteral("/../README.md"));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    static const QRegularExpression orderLine(QStringLiteral(R"(^Layer order:\s*(.+)$)"), QRegularExpression::MultilineOption);
    const auto m = orderLine.match(QString::fromUtf8(readme.readAll()));
    if (!m.hasMatch()) return {};
    QStringList out;
    for (const QString& name : m.captured(1).split(QStringLiteral("→"))) out << name.trimmed();
    return out;
}

class Layers {
public:
    explicit Layers(const QStringList& order)
    {
        for (int i = 0; i < order.size(); ++i) rank_.insert(order[i], i);
    }

    // The rank of a top folder of src/; -1 for a folder the order does not place.
    int of(const QString& top) const { return rank_.value(top, -1); }

    // What is wrong with `file` (relative to src/) including `target`; empty when nothing is.
    QString fault(const QString& file, const QString& target) const
    {
        const QString fromTop = file.section('/', 0, 0);
        const int from = of(fromTop);
        if (from < 0) return QStringLiteral("folder ") + fromTop + QStringLiteral(" has no layer");
        // Includes without a folder are the file's own neighbours (moc output, local headers).
        if (!target.contains('/')) return {};
        const QString toTop = target.section('/', 0, 0);
        const int to = of(toTop);
        if (to < 0) return QStringLiteral("not a folder of src/");
        if (to > from) return QStringLiteral("climbs from ") + fromTop + QStringLiteral(" up to ") + toTop;
        if (!isWindowCode(file) && isWindowCode(target)) return QStringLiteral("logic includes a window");
        return {};
    }

    static bool isWindowCode(const QString& path)
    {
        const QStringList parts = path.split('/');
        return parts.contains(QStringLiteral("ui")) || parts.first() == QLatin1String("widgets") ||
               path == QLatin1String("app/main.cpp") || path.startsWith(QLatin1String("app/MainWindow"));
    }

private:
    QHash<QString, int> rank_;
};

struct Include {
    QString file;   // relative to src/
    int line;
    QString target;
};

std::vector<Include> projectIncludes()
{
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    std::vector<Include> out;
    QDirIterator it(kSource, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        const QString rel = QDir(kSource).relativeFilePath(path);
        int n = 0;
        while (!f.atEnd()) {
            ++n;
            const auto m = includeLine.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch()) out.push_back({rel, n, m.captured(1)});
        }
    }
    return out;
}

// The code of a source file and its string literals, comments left out;
// literals written one after another ("a" "b") are one.
struct SourceParts {
    QString code;
    QStringList literals;
};

SourceParts splitSource(const QString& text)
{
    SourceParts out;
    const qsizetype n = text.size();
    bool joinNext = false;   // the last thing seen, blanks and comments aside, was a literal
    qsizetype i = 0;
    const auto addLiteral = [&](const QString& literal) {
        if (joinNext && !out.literals.isEmpty()) out.literals.back() += literal;
        else out.literals << literal;
        joinNext = true;
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        const bool identifierBefore = i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == '_');
        if (c == 'R' && i + 1 < n && text[i + 1] == '"' && (i == 0 || !text[i - 1].isLetterOrNumber() || text[i - 1] == 'u' || text[i - 1] == 'L' || text[i - 1] == '8')) {
            // R"delimiter( … )delimiter"
            const qsizetype open = text.indexOf('(', i + 2);
            if (open < 0) break;
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = text.indexOf(close, open + 1);
            addLiteral(text.mid(open + 1, (end < 0 ? n : end) - open - 1));
            i = end < 0 ? n : end + close.size();
            continue;
        }
        if (c == '"') {
            QString literal;
            ++i;
            while (i < n && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < n) {
                    literal += text[i + 1] == 'n' ? QChar('\n') : text[i + 1];
                    i += 2;
                    continue;
                }
                literal += text[i++];
            }
            ++i;
            addLiteral(literal);
            continue;
        }
        if (c == '\'' && !identifierBefore) {
            // A character literal; after a digit or a name, a digit separator.
            ++i;
            while (i < n && text[i] != '\'') i += text[i] == '\\' ? 2 : 1;
            ++i;
            out.code += QStringLiteral("' '");
            joinNext = false;
            continue;
        }
        if (!c.isSpace()) joinNext = false;
        out.code += c;
        ++i;
    }
    return out;
}

// What is wrong with a file of src/ outside the store speaking to the engine; empty when nothing is.
QStringList engineFaults(const QString& text)
{
    static const QRegularExpression engineCall(QStringLiteral(R"(\bengine\s*\(\s*\))"));
    static const QRegularExpression statements[] = {
        QRegularExpression(QStringLiteral(R"(\bSELECT\b[\s\S]*\bFROM\b)")),
        QRegularExpression(QStringLiteral(R"(\bINSERT\s+INTO\b)")),
        QRegularExpression(QStringLiteral(R"(\bUPDATE\s+\S+\s+SET\b)")),
        QRegularExpression(QStringLiteral(R"(\bDELETE\s+FROM\b)")),
        QRegularExpression(QStringLiteral(R"(\bCREATE\s+(TEMP\s+|TEMPORARY\s+)?TABLE\b)")),
    };
    static const QRegularExpression dialect(QStringLiteral(R"(\.DB"|(?<![:\w]):[A-Za-z_])"), QRegularExpression::CaseInsensitiveOption);
    const SourceParts parts = splitSource(text);
    QStringList out;
    if (parts.code.contains(engineCall)) out << QStringLiteral("calls the engine");
    for (const QString& literal : parts.literals) {
        if (literal.contains(dialect)) continue;
        for (const QRegularExpression& statement : statements)
            if (literal.contains(statement)) {
                out << QStringLiteral("holds an engine statement: ") + literal.simplified().left(80);
                break;
            }
    }
    return out;
}

TEST(Layers, NoIncludeClimbsALayerAndNoLogicIncludesAWindow)
{
    const QStringList order = layerOrder();
    ASSERT_FALSE(order.isEmpty()) << "README.md has no \"Layer order:\" line";
    const Layers layers(order);
    const std::vector<Include> includes = projectIncludes();
    // The tree was found and read: hundreds of includes, not none.
    ASSERT_GT(includes.size(), 300u);
    QStringList broken;
    for (const Include& inc : includes) {
        const QString fault = layers.fault(inc.file, inc.target);
        if (!fault.isEmpty()) broken << QStringLiteral("%1:%2 includes %3 — %4").arg(inc.file).arg(inc.line).arg(inc.target, fault);
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join('\n').toStdString();
}

TEST(Layers, OnlyTheStoreSpeaksToTheEngine)
{
    QStringList broken;
    int read = 0;
    QDirIterator it(kSource, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(kSource).relativeFilePath(path);
        if (rel.startsWith(QLatin1String("store/"))) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        ++read;
        for (const QString& fault : engineFaults(QString::fromUtf8(f.readAll()))) broken << rel + QStringLiteral(" ") + fault;
    }
    // The tree was found and read.
    ASSERT_GT(read, 100);
    EXPECT_TRUE(broken.isEmpty()) << broken.join('\n').toStdString();
}

// What the engine rule refuses and what it lets through: captions, comments,
// and the query dialect pass; engine calls and statements do not, however
// the literal is written.
TEST(Layers, TheEngineRuleTellsStatementsFromCaptions)
{
    struct Case {
        const char* source;
        bool allowed;
    };
    const Case cases[] = {
        {R"src(auto st = s.engine().prepare(sql);)src", false},
        {R"src(Statement& st = m_store.engine ( ).cached(sql);)src", false},
        {R"src(// the store's engine() is its own)src", true},
        {R"src(/* s.engine().prepare("SELECT a FROM b") */ int x;)src", true},
        {R"src(const auto e = engineer(); const auto d = ctx.engineDate();)src", true},
        {R"src(q(QStringLiteral("SELECT Kod, NAME FROM %1").arg(t));)src", false},
        {R"src(q(QStringLiteral("SELECT Kod, NAME "
                           "FROM %1 WHERE Kod = ?"));)src", false},
        {R"src(q("DELETE FROM %1 WHERE Kod = ?");)src", false},
        {R"src(q("INSERT INTO t(a) VALUES(?)");)src", false},
        {R"src(q(QStringLiteral("UPDATE %1 SET \"Cena\" = ?"));)src", false},
        {R"src(q("CREATE TABLE x(a INTEGER)");)src", false},
        {R"src(q(R"sql(SELECT a FROM b)sql");)src", false},
        {R"src(const char quote = '"'; s.engine();)src", false},
        {R"src(const char quote = '"'; q("Выберите товар"); const int n = 1'000;)src", true},
        {R"src(inform("Сообщение", "Select the goods from the list, then update the set");)src", true},
        {R"src(button("SELECT"); button("DELETE"); label("FROM"); label("Обновить (UPDATE)");)src", true},
        {R"src(Query q(s, Db::Basa, "SELECT SUM(Kol) S FROM \"Rashod.DB\" Rashod WHERE Kod = 1");)src", true},
        {R"src(Query q(s, Db::Basa, QStringLiteral("SELECT %1 FROM %2 WHERE %3 <= :B").arg(a, b, c));)src", true},
        {R"src(q("SELECT a::text FROM t");)src", false},
    };
    for (const Case& c : cases) {
        const QStringList faults = engineFaults(QString::fromUtf8(c.source));
        EXPECT_EQ(faults.isEmpty(), c.allowed) << c.source << "\n" << faults.join('\n').toStdString();
    }
}

// The README's order, checked against what the house relies on, and the rule
// applied to includes that must pass and includes that must be refused.
TEST(Layers, TheRuleCatchesWhatItMustCatch)
{
    const Layers layers(layerOrder());
    const auto below = [&](const char* a, const char* b) { return layers.of(a) >= 0 && layers.of(a) < layers.of(b); };
    EXPECT_TRUE(below("store", "datamodule"));
    EXPECT_TRUE(below("config", "access"));
    EXPECT_TRUE(below("report", "forms"));
    for (const char* subsystem : {"stock", "sales", "print", "money", "receipts", "maintenance"}) {
        EXPECT_TRUE(below("widgets", subsystem)) << subsystem;
        EXPECT_TRUE(below("forms", subsystem)) << "the forms kit stands below " << subsystem;
        EXPECT_TRUE(below(subsystem, "app")) << subsystem;
    }

    struct Case {
        const char* file;
        const char* target;
        bool allowed;
    };
    const Case cases[] = {
        {"sales/WriteOff.cpp", "stock/PriceByRate.h", true},           // a subsystem from one below it
        {"receipts/ui/ReceiptWindow.cpp", "money/ui/PaymentWindows.h", true},
        {"money/CashLists.cpp", "forms/ListForm.h", true},             // every subsystem from the kit
        {"print/Torg12.cpp", "sales/InvoiceTotals.h", true},
        {"sales/Invoices.cpp", "print/Torg12.h", false},               // one subsystem up the chain
        {"stock/Operation.cpp", "receipts/Posting.h", false},
        {"print/Bills.cpp", "money/Payments.h", false},
        {"forms/ListForm.cpp", "print/ReceiptForms.h", false},         // the kit from a subsystem
        {"report/Render.cpp", "forms/FormTable.h", false},
        {"store/View.cpp", "datamodule/DataModule.h", false},
        {"gui/Window.cpp", "store/View.h", false},                     // a folder the order does not place
        {"sales/Invoices.cpp", "gui/Window.h", false},
        {"sales/Invoices.cpp", "sales/ui/SalesDesk.h", false},         // logic including a window
        {"sales/ui/SalesDesk.cpp", "widgets/MessagePrompt.h", true},
        {"app/startup/Startup.cpp", "widgets/MessagePrompt.h", false},
        {"sales/Invoices.cpp", "Invoices.moc", true},                  // the file's own neighbour
    };
    for (const Case& c : cases)
        EXPECT_EQ(layers.fault(c.file, c.target).isEmpty(), c.allowed) << c.file << " includes " << c.target;

    // The sales desk's window lives beside its logic.
    EXPECT_TRUE(QFile::exists(kSource + "/sales/ui/SalesDesk.h"));
}

// ---------------------------------------------------------------- views by name

// What is wrong with line `text` of `file` (relative to src/) looking a data
// module view up; empty when nothing is. Windows (a ui/ folder) may look a
// view up by its name; the table of views and the module itself spell them.
QString viewLookupFault(const QString& file, const QString& text)
{
    static const QStringList declaring{QStringLiteral("datamodule/ViewCatalogue.cpp"),
                                       QStringLiteral("datamodule/DataModule.h"),
                                       QStringLiteral("datamodule/DataModule.cpp")};
    if (file.split('/').contains(QStringLiteral("ui")) || declaring.contains(file)) return {};
    // The name lookups of the module, whatever the argument.
    static const QRegularExpression byNameCall(QStringLiteral(R"(\b(viewNamed|findNamed)\s*\()"));
    // A name written straight into a data module's view()/find().
    static const QRegularExpression literalName(QStringLiteral(
        R"(\b(dm|m_dm|dataModule\(\))\s*(\.|->)\s*(view|find)\s*\(\s*(QStringLiteral|QLatin1String|QString|u?"))"));
    if (const auto m = byNameCall.match(text); m.hasMatch()) return QStringLiteral("looks a view up by name (") + m.captured(1) + ')';
    if (literalName.match(text).hasMatch()) return QStringLiteral("looks a view up by a string name");
    return {};
}

TEST(Layers, LogicReachesDataModuleViewsByTypedKeyOnly)
{
    QStringList found;
    int files = 0;
    QDirIterator it(kSource, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        ++files;
        const QString rel = QDir(kSource).relativeFilePath(path);
        int n = 0;
        while (!f.atEnd()) {
            ++n;
            const QString fault = viewLookupFault(rel, QString::fromUtf8(f.readLine()));
            if (!fault.isEmpty()) found << QStringLiteral("%1:%2 %3").arg(rel).arg(n).arg(fault);
        }
    }
    ASSERT_GT(files, 100);   // the tree was found, not an empty folder
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

TEST(Layers, TheViewLookupRuleCatchesWhatItMustCatch)
{
    struct Case {
        const char* file;
        const char* line;
        bool allowed;
    };
    const Case cases[] = {
        {"sales/Invoices.cpp", R"(    View& n = m_ctx.dm.view(DmView::Naklad);)", true},
        {"sales/Invoices.cpp", R"(    View& n = m_ctx.dm.view(QStringLiteral("Naklad"));)", false},
        {"stock/GoodsRecord.cpp", R"(    if (View* g = ctx.dm.find(QLatin1String("Gurnal"))))", false},
        {"access/Access.cpp", R"(    return m_dm.view("User");)", false},
        {"app/startup/Session.cpp", R"(    s.dataModule().view(QString::fromLatin1(name));)", false},
        {"datamodule/rules/Defaults.cpp", R"(    View* v = ctx.dm.findNamed(name);)", false},
        {"app/MainWindow.cpp", R"(    m_startup.dataModule().viewNamed(QStringLiteral("User"));)", false},
        {"sales/ui/SalesDesk.cpp", R"(    return m_ctx.dm.viewNamed(QString::fromLatin1(name));)", true},   // a window
        {"datamodule/DataModule.cpp", R"(    View* master = findNamed(qs(def.master));)", true},             // the module itself
        {"stock/GoodsSearch.cpp", R"(    const auto it = m_byName.find(QStringLiteral("x"));)", true},   // not a data module
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewLookupFault(QString::fromLatin1(c.file), QString::fromUtf8(c.line)).isEmpty(), c.allowed)
            << c.file << ": " << c.line;
}

} // namespace
