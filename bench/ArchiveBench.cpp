// The trading point's archive over the big shop, beside `tar -czf` on the
// same files (gzip at its default level; the archive deflates at level 1,
// and either reads the other's output). The archive's figure includes what tar does not do: the store's
// consistent snapshot and the archive read back before it replaces the
// old one. Goal: ≤ 1 × tar, at least as fast.

#include "BigShop.h"

#include "maintenance/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace lv;

QString g_directory;
QStringList g_files;   // what the archive holds, given to tar alike

void Archive(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto files = maintenance::writeArchive(g_directory);
        bytes = 0;
        for (const auto& f : files) bytes += f.size;
    }
    state.counters["archive_MB"] = double(QFileInfo(maintenance::archivePath(g_directory)).size()) / 1e6;
    state.counters["files_MB"] = double(bytes) / 1e6;
}

void Archive_Tar(benchmark::State& state)
{
    QTemporaryDir out(QDir(g_directory).filePath(QStringLiteral("../.tar-bench-XXXXXX")));
    const QString target = out.filePath(QStringLiteral("arx.tar.gz"));
    for (auto _ : state) {
        QStringList args{QStringLiteral("-czf"), target, QStringLiteral("-C"), g_directory};
        const int rc = QProcess::execute(QStringLiteral("tar"), args + g_files);
        if (rc != 0) state.SkipWithError("tar failed");
    }
    state.counters["archive_MB"] = double(QFileInfo(target).size()) / 1e6;
}

// The console report, then each case beside tar with the ratio.
class PairedReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                auto& [sum, count] = m_seconds[r.run_name.function_name];
                sum += r.GetAdjustedRealTime();   // in the case's unit, seconds
                ++count;
            }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto mean = [this](const char* name) {
            const auto it = m_seconds.find(name);
            return it == m_seconds.end() || it->second.second == 0 ? 0.0 : it->second.first / it->second.second;
        };
        const double archive = mean("Archive"), tar = mean("Archive_Tar");
        if (archive <= 0 || tar <= 0) return;
        const double ratio = archive / tar;
        std::printf("\narchive %.2f s, tar %.2f s (mean of the runs): %.2f × tar — goal ≤ 1 ×: %s\n", archive, tar, ratio,
                    ratio <= 1 ? "met" : "MISSED");
    }

private:
    std::map<std::string, std::pair<double, int>> m_seconds;   // case → (sum of seconds, runs)
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        const bench::BigShop shop = bench::prepareBigShop();
        g_directory = QFileInfo(shop.tablesFile).absolutePath();
        for (const auto& f : maintenance::writeArchive(g_directory)) g_files << f.name;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Set-up failed: %s\n", e.what());
        return 1;
    }
    benchmark::AddCustomContext("directory", g_directory.toStdString());
    // Each run takes seconds: one iteration, three times.
    benchmark::RegisterBenchmark("Archive", Archive)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::RegisterBenchmark("Archive_Tar", Archive_Tar)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond)->UseRealTime();
    PairedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The shop's folder is kept for the other benchmarks; its archive is not.
    QFile::remove(maintenance::archivePath(g_directory));
    return 0;
}
