/*
 * Builds a named report over a date period without a window and writes it to a PDF file.
 * reportFromCommandLine checks every argument and the target file first. Only then does it read
 * the password, open a session, check the report's module right, run the report through the
 * catalogue and render the prepared form. Each failure goes to the error stream as one of the
 * print exit codes, and reportNames feeds the unknown-report message.
 */
#include "app/CommandLineReport.h"

#include "app/CommandLinePrint.h"
#include "app/ConsolePrompt.h"
#include "app/startup/Session.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/PathMapper.h"
#include "platform/WholeFile.h"
#include "report/Render.h"
#include "reports/ReportCatalogue.h"


namespace lv::app {

namespace {

// Tries ISO first, then the dotted day-first form; text matching neither, an absent option
// included, gives an invalid date that the caller rejects as a usage error.
QDate dateArgument(const QString& text)
{
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    return d;
}

} // namespace

QStringList reportNames()
{
    QStringList out;
    // Every '&' is removed from captions, as the rights message below does too.
    for (const reports::ReportEntry& e : reports::reportEntries())
        out << QStringLiteral("%1 — %2").arg(QString::fromUtf8(e.name), QString(QString::fromUtf8(e.caption)).remove(QLatin1Char('&')));
    return out;
}

int reportFromCommandLine(const QStringList& args, const platform::PathMapper& paths, QTextStream& input, QTextStream& errors)
{
    const QString name = argumentAfter(args, QStringLiteral("--report"));
    const QDate from = dateArgument(argumentAfter(args, QStringLiteral("--from")));
    const QDate to = dateArgument(argumentAfter(args, QStringLiteral("--to")));
    const QString file = argumentAfter(args, QStringLiteral("--pdf"));
    const QString user = argumentAfter(args, QStringLiteral("--user"));
    // All five options are required; a missing or unparsable one ends here, before the file is
    // checked or the password read.
    if (name.isEmpty() || !from.isValid() || !to.isValid() || file.isEmpty() || user.isEmpty()) {
        errors << QStringLiteral("Использование: laventa --report ОТЧЕТ --from ДАТА --to ДАТА --pdf ФАЙЛ --user ИМЯ "
                                 "[--client КОД] [--point N] [--force]; даты — ГГГГ-ММ-ДД или ДД.ММ.ГГГГ; "
                                 "пароль читается из первой строки стандартного ввода.")
               << Qt::endl;
        return kPrintUsage;
    }
    if (to < from) {
        errors << QStringLiteral("Конец периода раньше его начала.") << Qt::endl;
        return kPrintUsage;
    }
    const reports::ReportEntry* entry = reports::reportByName(name);
    if (!entry) {
        errors << QStringLiteral("Неизвестный отчет «%1». Отчеты: %2").arg(name, reportNames().join(QStringLiteral("; "))) << Qt::endl;
        return kPrintUsage;
    }
    reports::ReportChoices choices{.from = from, .to = to};
    choices.paths = &paths;
    if (entry->needsClient) {
        bool ok = false;
        // An absent --client converts with ok false and lands in the usage error, like a zero or
        // negative code.
        choices.client = argumentAfter(args, QStringLiteral("--client")).toLongLong(&ok);
        if (!ok || choices.client <= 0) {
            errors << QStringLiteral("Отчет «%1» строится по клиенту: укажите его код (--client КОД).").arg(name) << Qt::endl;
            return kPrintUsage;
        }
    }
    const platform::ExistingFile existing = existingFileChoice(args);
    // The target is checked before standard input is read, so a refused file consumes no password.
    if (refusedFile(file, existing, errors)) return kPrintFailed;
    const int point = pointArgument(args);
    // Only the first line is read and handed to openSession as it is.
    const QString password = input.readLine();
    ConsolePrompt prompt(errors);
    try {
        std::unique_ptr<Session> session = openSession(paths.dataFolder(), point, user, password, prompt);
        store::rules::RuleContext& ctx = session->rules();
        // A right of zero or less means the report needs no module right.
        if (entry->right > 0 && !ctx.hasModule(entry->right)) {
            errors << QStringLiteral("Нет права на отчет «%1».").arg(QString(QString::fromUtf8(entry->caption)).remove(QLatin1Char('&')))
                   << Qt::endl;
            return kPrintRefused;
        }
        std::optional<print::PreparedForm> form = reports::runReport(ctx, *entry, choices);
        if (!form) {
            // When the report already spoke through the prompt, that message stands alone.
            if (!prompt.said) errors << QStringLiteral("Отчет не построен.") << Qt::endl;
            return kPrintFailed;
        }
        report::renderToPdf(form->reports, file, existing);
    } catch (const platform::Error& e) {
        errors << e.message() << Qt::endl;
        return kPrintFailed;
    }
    return kPrinted;
}

} // namespace lv::app
