// Album writing and reading on realistic data, against pigz and libdeflate on the same bytes in the same run:
//   ~100 MB of photographic JPEGs (quality 90) and ~50 MB of 24-bit BMPs, made here with QImage, and the
//   separator-only album (999,999,999 bytes of album data that are all separators, about 1 MB on disk).
// ALBUM_BENCH_SCALE (default 1) scales the two picture sets, e.g. ALBUM_BENCH_SCALE=0.1 for a quick run.
//
// Each ratio is taken from the fastest of the benchmark's iterations, and each is reported next to its
// target:
//   collect_GBps          collecting the picture files from the page cache          target >= 1
//   speed_vs_pigz         `pigz -6 -p 8` time / writing time (compress + safe write)  target >= 1.5
//                         (both files flushed to the disk; compress_vs_pigz: compressing alone against pigz
//                         without the flush; cpu_vs_pigz: processor time of all threads, pigz's / ours)
//   size_vs_level6        album stream / zlib level 6 stream                         target <= 1.001
//   time_vs_libdeflate    reading time / libdeflate's one-shot time on the stream      target <= 1.05
//                         (libdeflate into a fresh buffer from malloc; _reused: into a buffer whose pages are
//                         already there, decompression alone, the two timed in turn)
//   peak_per_data         peak resident memory of writing / the pictures' size         target <= 3.2
//                         peak resident memory of reading / the inflated data          target <= 2.2
// Peak memory is what the kernel counts as resident (VmHWM, reset before each measurement), so every
// allocation counts, whichever allocator made it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "album/album_codec.h"
#include "album/album_data.h"
#include "album/album_file.h"
#include "album/album_fixtures.h"
#include "album/album_format.h"
#include "album/album_split.h"
#include "platform/files.h"

namespace {

using platform::ByteSet;
using Clock = std::chrono::steady_clock;

double Scale() {
    const char* value = std::getenv("ALBUM_BENCH_SCALE");
    const double scale = value ? std::atof(value) : 1.0;
    return scale > 0 ? scale : 1.0;
}

// ---- Memory: the resident high-water mark of the process, restarted at each measurement.

long long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size());
    }
    return 0;
}

// Restarts the high-water mark from what is resident now, and gives that.
long long ResetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKiB("VmRSS") * 1024;
}

long long PeakSince(long long base) {
    return StatusKiB("VmHWM") * 1024 - base;
}

// ---- Data.

// A photo-like picture: smooth colour fields (a small random image scaled up smoothly), a few shapes, and
// sensor-like noise whose strength differs from picture to picture.
QImage Photo(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    QImage coarse(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < coarse.height(); ++y) {
        for (int x = 0; x < coarse.width(); ++x) {
            coarse.setPixel(x, y,
                            qRgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                 static_cast<int>(random() % 256)));
        }
    }
    QImage image = coarse.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            painter.setBrush(QColor(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                                    static_cast<int>(random() % 256), 120));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(static_cast<int>(random() % static_cast<unsigned>(width)),
                                static_cast<int>(random() % static_cast<unsigned>(height)), width / 5,
                                height / 4);
        }
    }
    const int noise = 2 + static_cast<int>(random() % 9);  // 2..10 levels either way
    std::uint32_t state = seed * 2654435761u + 7;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            auto jitter = [&](int value) {
                state = state * 1664525u + 1013904223u;
                const int delta =
                    static_cast<int>((state >> 16) % static_cast<unsigned>(2 * noise + 1)) - noise;
                return std::clamp(value + delta, 0, 255);
            };
            line[x] = qRgb(jitter(qRed(line[x])), jitter(qGreen(line[x])), jitter(qBlue(line[x])));
        }
    }
    return image;
}

std::string Encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Pictures made until `target` bytes are reached, several at a time.
std::vector<std::string> MakePictures(std::size_t target, int width, int height, const char* format,
                                      int quality) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> result;
    std::size_t total = 0;
    std::uint32_t seed = 1;
    while (total < target) {
        std::vector<std::string> pictures(threads);
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back(
                [&, t, s = seed + t] { pictures[t] = Encode(Photo(width, height, s), format, quality); });
        }
        workers.clear();
        seed += threads;
        for (std::string& picture : pictures) {
            if (total >= target) break;
            total += picture.size();
            result.push_back(std::move(picture));
        }
    }
    return result;
}

// A folder of its own under the system's temporary folder, removed at exit.
const std::filesystem::path& WorkFolder() {
    static const struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "album_bench.XXXXXX").string();
            path = ::mkdtemp(pattern.data()) ? pattern : "album_bench";
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct DataSet {
    std::filesystem::path pictures;   // folder of the picture files
    std::vector<std::string> names;   // in album order
    ByteSet data;                     // the album data
    std::filesystem::path dataFile;   // the album data as one file, for pigz
    std::filesystem::path album;      // the album file written by the writer
    std::size_t level6 = 0;           // size of zlib's level-6 stream of the data
    std::size_t albumStream = 0;      // size of the writer's stream
    double pigzSeconds = 0;           // compressing and writing the file, flushed to the disk
    double pigzUnflushedSeconds = 0;  // the same without the flush
    double pigzProcessorSeconds = 0;  // processor time of compressing (all threads)
    double libdeflateSeconds = 0;     // into a fresh buffer
};

DataSet& Set(const std::string& name) {
    static std::map<std::string, DataSet> sets;
    auto found = sets.find(name);
    if (found != sets.end()) return found->second;
    DataSet set;
    const double scale = Scale();
    const bool jpeg = name == "jpeg";
    const std::vector<std::string> pictures =
        jpeg ? MakePictures(static_cast<std::size_t>(100e6 * scale), 3000, 2000, "JPG", 90)
             : MakePictures(static_cast<std::size_t>(50e6 * scale), 1600, 1200, "BMP", -1);
    set.pictures = WorkFolder() / name;
    std::filesystem::create_directories(set.pictures);
    std::string data;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "%04zu.%s", i, jpeg ? "JPG" : "BMP");
        WriteWholeFile(set.pictures / file, pictures[i]);
        set.names.push_back(file);
        data += pictures[i];
        data += kAlbumSeparator;
    }
    set.dataFile = WorkFolder() / (name + ".data");
    WriteWholeFile(set.dataFile, data);
    set.album = WorkFolder() / (name + ".tvq");
    set.data = ByteSet::FromString(data);
    return sets.emplace(name, std::move(set)).first->second;
}

// ---- The program's operations, as the maker and the player call them.

ByteSet Collect(const DataSet& set) {
    AlbumDataBuilder builder;
    for (const std::string& name : set.names) builder.AddFile((set.pictures / name).string());
    return std::move(builder).Take();
}

// Compresses the data and writes the album file as the maker does (without its pause and dialog), with the
// maker's check that the album reads back when `check` is set.
std::size_t WriteAlbum(const ByteSet& data, const std::string& path, bool check) {
    const AlbumPieces album = CompressAlbum(data);
    if (album.empty() || (check && !AlbumReadsBack(album, data))) std::abort();
    if (!platform::WriteFileBytes(path, album)) std::abort();
    std::size_t size = 0;
    for (const ByteSet& piece : album) size += piece.size();
    return size;
}

// ---- Benchmarks.

// Processor time (user and system, all threads) of this process, or of its finished children.
double ProcessorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

template <class Work>
double Seconds(const Work& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Level6(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    for (auto _ : state) {
        uLongf size = compressBound(static_cast<uLong>(set.data.size()));
        std::vector<Bytef> out(size);
        compress2(out.data(), &size, set.data.data(), static_cast<uLong>(set.data.size()), 6);
        set.level6 = size;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    state.counters["data_MB"] = static_cast<double>(set.data.size()) / 1e6;
    state.counters["pictures"] = static_cast<double>(set.names.size());
}

void BM_Collect(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    double best = 1e9;
    for (auto _ : state) {
        const double seconds = Seconds([&] {
            const ByteSet data = Collect(set);
            if (data.size() != set.data.size()) std::abort();
        });
        best = std::min(best, seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    state.counters["collect_GBps"] = static_cast<double>(set.data.size()) / best / 1e9;
}

// pigz reads the data file (in the page cache) and writes its stream to a file, which is then flushed to the
// disk as the album writer flushes the album: the same work on both sides.
void BM_Pigz(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    const std::filesystem::path out = WorkFolder() / (name + ".gz");
    const std::string command = "pigz -6 -p 8 -c '" + set.dataFile.string() + "' > '" + out.string() + "'";
    double best = 1e9, bestUnflushed = 1e9;
    for (auto _ : state) {
        double unflushed = 0;
        best = std::min(best, Seconds([&] {
                            unflushed = Seconds([&] {
                                if (std::system(command.c_str()) != 0) std::abort();
                            });
                            const int fd = ::open(out.c_str(), O_RDONLY);
                            ::fsync(fd);
                            ::close(fd);
                        }));
        bestUnflushed = std::min(bestUnflushed, unflushed);
    }
    set.pigzSeconds = best;
    set.pigzUnflushedSeconds = bestUnflushed;
    // Processor time of one more run: a measure of the work that a loaded machine does not distort.
    const double before = ProcessorSeconds(RUSAGE_CHILDREN);
    if (std::system(command.c_str()) != 0) std::abort();
    set.pigzProcessorSeconds = ProcessorSeconds(RUSAGE_CHILDREN) - before;
    state.counters["cpu_ms"] = set.pigzProcessorSeconds * 1e3;
    state.counters["unflushed_ms"] = bestUnflushed * 1e3;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    if (set.level6) {
        state.counters["size_vs_level6"] =
            static_cast<double>(std::filesystem::file_size(out)) / static_cast<double>(set.level6);
    }
}

void BM_Write(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    double best = 1e9;
    long long peak = 0;
    for (auto _ : state) {
        const long long base = ResetPeak();
        best = std::min(best, Seconds([&] {
                            // The whole make: collecting the pictures, compressing, the check, the file.
                            const ByteSet data = Collect(set);
                            set.albumStream = WriteAlbum(data, set.album.string(), true) - kAlbumHeaderSize;
                        }));
        peak = std::max(peak, PeakSince(base));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    const double size = static_cast<double>(set.data.size());
    state.counters["peak_per_data"] = static_cast<double>(peak) / size;
    if (set.level6) {
        state.counters["size_vs_level6"] =
            static_cast<double>(set.albumStream) / static_cast<double>(set.level6);
    }
    // The writing alone, without the collecting, against pigz.
    double writing = 1e9;
    for (int i = 0; i < 3; ++i) {
        writing = std::min(writing, Seconds([&] { WriteAlbum(set.data, set.album.string(), false); }));
    }
    state.counters["write_ms"] = writing * 1e3;
    // Its two steps: compressing, and the safe write of the file (temporary file, fsync, rename).
    double compressing = 1e9, saving = 1e9;
    for (int i = 0; i < 3; ++i) {
        AlbumPieces album;
        compressing = std::min(compressing, Seconds([&] { album = CompressAlbum(set.data); }));
        saving = std::min(saving, Seconds([&] { platform::WriteFileBytes(set.album.string(), album); }));
    }
    state.counters["compress_ms"] = compressing * 1e3;
    const double before = ProcessorSeconds(RUSAGE_SELF);
    benchmark::DoNotOptimize(CompressAlbum(set.data));
    const double processor = ProcessorSeconds(RUSAGE_SELF) - before;
    state.counters["compress_cpu_ms"] = processor * 1e3;
    if (set.pigzProcessorSeconds > 0) state.counters["cpu_vs_pigz"] = set.pigzProcessorSeconds / processor;
    state.counters["file_ms"] = saving * 1e3;
    // Compressing alone against pigz writing its file without flushing it (pigz's best case).
    if (set.pigzUnflushedSeconds > 0)
        state.counters["compress_vs_pigz"] = set.pigzUnflushedSeconds / compressing;
    if (set.pigzSeconds > 0) state.counters["speed_vs_pigz"] = set.pigzSeconds / writing;
}

// libdeflate's one-shot zlib decompressor on the album's stream, into a buffer of the stored length: fresh
// from malloc at each call (as a caller of it would have), and reused (its pages already there: decompression
// alone).
std::string WholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;

// libdeflate's one-shot zlib decompressor on an album file's stream, into `length` bytes at `out`.
void LibdeflateDecompress(libdeflate_decompressor* decompressor, const std::string& album, std::uint8_t* out,
                          std::size_t length) {
    std::size_t got = 0;
    if (libdeflate_zlib_decompress(decompressor, album.data() + kAlbumHeaderSize,
                                   album.size() - kAlbumHeaderSize, out, length,
                                   &got) != LIBDEFLATE_SUCCESS) {
        std::abort();
    }
    benchmark::DoNotOptimize(out);
}

void BM_Libdeflate(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    const std::string album = WholeFile(set.album);
    if (album.size() <= kAlbumHeaderSize) return state.SkipWithError("run the writing benchmark first");
    const Decompressor decompressor(libdeflate_alloc_decompressor());
    double best = 1e9;
    for (auto _ : state) {
        best = std::min(best, Seconds([&] {
                            std::unique_ptr<std::uint8_t, decltype(&std::free)> out(
                                static_cast<std::uint8_t*>(std::malloc(set.data.size())), &std::free);
                            LibdeflateDecompress(decompressor.get(), album, out.get(), set.data.size());
                        }));
    }
    set.libdeflateSeconds = best;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
}

void BM_Read(benchmark::State& state, const std::string& name) {
    DataSet& set = Set(name);
    double best = 1e9;
    long long peak = 0;
    std::size_t pictures = 0;
    for (auto _ : state) {
        const long long base = ResetPeak();
        // The player's own reading; the list is let go outside the timing, as the player lets an album go
        // only when it reads the next one.
        PictureList list;
        best = std::min(best, Seconds([&] { list = ReadAlbumFile(set.album.string()); }));
        peak = std::max(peak, PeakSince(base));
        pictures = list.size();
    }
    if (pictures != set.names.size()) return state.SkipWithError("the album read back wrong");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.data.size()));
    state.counters["peak_per_data"] = static_cast<double>(peak) / static_cast<double>(set.data.size());
    if (set.libdeflateSeconds > 0) state.counters["time_vs_libdeflate"] = best / set.libdeflateSeconds;
    // Against libdeflate decompressing into memory that is already there (decompression alone), the two
    // taken in turn so that both meet the machine in the same state.
    const std::string album = WholeFile(set.album);
    const Decompressor decompressor(libdeflate_alloc_decompressor());
    std::vector<std::uint8_t> reused(set.data.size());
    double ours = 1e9, theirs = 1e9;
    for (int i = 0; i < 7; ++i) {
        theirs = std::min(theirs, Seconds([&] {
                              LibdeflateDecompress(decompressor.get(), album, reused.data(), reused.size());
                          }));
        PictureList list;
        ours = std::min(ours, Seconds([&] { list = ReadAlbumFile(set.album.string()); }));
    }
    state.counters["reused_buffer_ms"] = theirs * 1e3;
    state.counters["time_vs_libdeflate_reused"] = ours / theirs;
    // The steps of reading: the file's bytes, inflating them, splitting the data.
    double reading = 1e9, inflating = 1e9, splitting = 1e9;
    for (int i = 0; i < 3; ++i) {
        ByteSet file, data;
        reading = std::min(reading, Seconds([&] { file = platform::ReadFileBytes(set.album.string()); }));
        inflating = std::min(inflating, Seconds([&] { data = DecompressData(file); }));
        splitting =
            std::min(splitting, Seconds([&] {
                         benchmark::DoNotOptimize(SplitBytes(data, ByteSet::FromString(kAlbumSeparator)));
                     }));
    }
    state.counters["file_ms"] = reading * 1e3;
    state.counters["inflate_ms"] = inflating * 1e3;
    state.counters["split_ms"] = splitting * 1e3;
}

// The album whose 999,999,999 bytes of data are all separators: 111,111,111 empty pictures.
const std::filesystem::path& SeparatorAlbum() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path file = WorkFolder() / "separators.tvq";
        WriteWholeFile(file, album_fixtures::SeparatorOnlyAlbum(999'999'999));
        return file;
    }();
    return path;
}

void BM_ReadSeparatorAlbum(benchmark::State& state) {
    const std::filesystem::path& album = SeparatorAlbum();
    double best = 1e9;
    long long peak = 0;
    std::size_t pictures = 0;
    for (auto _ : state) {
        const long long base = ResetPeak();
        PictureList list;
        best = std::min(best, Seconds([&] { list = ReadAlbumFile(album.string()); }));
        peak = std::max(peak, PeakSince(base));
        pictures = list.size();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(album)) / 1e6;
    state.counters["pictures"] = static_cast<double>(pictures);
    state.counters["peak_per_data"] = static_cast<double>(peak) / 999'999'999.0;
    state.counters["best_ms"] = best * 1e3;
}

void Register() {
    const auto once = [](benchmark::internal::Benchmark* b, int iterations) {
        b->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    for (const std::string name : {"jpeg", "bmp"}) {
        once(benchmark::RegisterBenchmark(("Level6/" + name).c_str(), BM_Level6, name), 1);
        once(benchmark::RegisterBenchmark(("Collect/" + name).c_str(), BM_Collect, name), 5);
        once(benchmark::RegisterBenchmark(("Pigz/" + name).c_str(), BM_Pigz, name), 3);
        once(benchmark::RegisterBenchmark(("Write/" + name).c_str(), BM_Write, name), 3);
        once(benchmark::RegisterBenchmark(("Libdeflate/" + name).c_str(), BM_Libdeflate, name), 5);
        once(benchmark::RegisterBenchmark(("Read/" + name).c_str(), BM_Read, name), 5);
    }
    once(benchmark::RegisterBenchmark("ReadSeparatorAlbum", BM_ReadSeparatorAlbum), 1);
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
