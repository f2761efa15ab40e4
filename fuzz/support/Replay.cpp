// Replays each file of the folders given (a seed corpus, the inputs fuzzing found to fail) through the target's
// LLVMFuzzerTestOneInput, without libFuzzer: any of them that ends the program or takes longer than the fuzzer's
// bound fails the run.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    constexpr qint64 kBoundMs = 10'000;  // scripts/fuzz.sh runs the fuzzers with -timeout=10
    int replayed = 0, slow = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        for (const QFileInfo& entry : dir.entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = file.readAll();
            QElapsedTimer clock;
            clock.start();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            if (clock.elapsed() > kBoundMs) {
                std::fprintf(stderr, "%s: %lld ms\n", qPrintable(entry.filePath()), static_cast<long long>(clock.elapsed()));
                ++slow;
            }
            ++replayed;
        }
    }
    std::printf("%d input(s) replayed, %d over the bound\n", replayed, slow);
    return slow == 0 ? 0 : 1;
}
