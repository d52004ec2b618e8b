/*
 * Times PDF export, score making, page layout and MusicXML writing on synthetic songs from
 * SixteenSections, so runs work on the same notes. main sets up Qt, times one PDF by itself, and
 * only then hands over to the benchmark library; the registered PDF runs therefore start with that
 * first export behind them.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>

#include "engine/Song.h"
#include "notation/MusicXml.h"
#include "notation/ScoreLayout.h"
#include "notation/qt/ScorePdf.h"
#include "score/Score.h"

namespace {

using sonvale::Song;

// Sixteen sections: `lines` verse lines of `notes` notes, a long note closing each line.
Song SixteenSections(int lines, int notes) {
    constexpr std::uint16_t kDegrees[] = {1, 2, 3, 5, 6, 17, 0xFFF6};
    Song song;
    song.keyOffset = 7;
    song.form = 7;
    song.noteUnit = 4;
    song.tempo = 90;
    song.pieceNumber = 1;
    song.sectionCount = 16;
    for (int s = 0; s < 16; ++s) {
        song.lineCount[s] = lines;
        for (int l = 0; l < lines; ++l) {
            song.noteCount[s][l] = notes;
            for (int n = 0; n < notes; ++n) {
                song.pitch[s][l][n] = kDegrees[(s + l + n) % 7];
                // Seven notes get the lengths 16, 4, 4, 8, 4, 4, 8.
                song.duration[s][l][n] = n == 0 ? 16 : (n % 3 == 0 ? 8 : 4);
                // Every fourth note, from the first, gets a value from 1 to 7; the others get 0.
                song.chord[s][l][n] = n % 4 == 0 ? 1 + (s + n) % 7 : 0;
            }
        }
    }
    return song;
}

void BM_ScorePdf(benchmark::State& state) {
    // Built before the loop, so filling the song is not timed.
    const Song song =
        SixteenSections(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const sonvale::PageSetup page;
    std::size_t bytes = 0;
    QString error;
    for (auto _ : state) {
        bytes = static_cast<std::size_t>(sonvale::ScorePdf(song, page, nullptr, error).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
    // The page count needs a layout of its own, made after the loop to keep it out of the measured
    // time.
    state.counters["pages"] =
        static_cast<double>(sonvale::LayOutScore(sonvale::MakeScore(song), page).pages.size());
}
// The two sizes come to 16 x 2 x 7 = 224 and 16 x 4 x 13 = 832 notes.
BENCHMARK(BM_ScorePdf)
    ->Args({2, 7})
    ->Args({4, 13})
    ->ArgNames({"lines", "notes"})
    ->Unit(benchmark::kMillisecond);

// What every drawing, page, text and export pays first: the score of the
// fullest record the file allows.
void BM_MakeScore(benchmark::State& state) {
    const Song song = SixteenSections(4, 13);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sonvale::MakeScore(song));
    }
}
BENCHMARK(BM_MakeScore)->Unit(benchmark::kMicrosecond);

// The score is made anew in each iteration, so this time includes what BM_MakeScore measures;
// compare the two to see the share of the layout.
void BM_ScoreLayout(benchmark::State& state) {
    const Song song = SixteenSections(4, 13);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            sonvale::LayOutScore(sonvale::MakeScore(song), sonvale::PageSetup{}));
    }
}
BENCHMARK(BM_ScoreLayout)->Unit(benchmark::kMicrosecond);

// Includes making the score too, on the same song as BM_MakeScore.
void BM_MusicXml(benchmark::State& state) {
    const Song song = SixteenSections(4, 13);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sonvale::WriteMusicXml(sonvale::MakeScore(song)));
    }
}
BENCHMARK(BM_MusicXml)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Lets the bench run without a display, while a platform set by the caller wins. It has to
    // precede the application object, which picks its platform when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt gets an argument list of its own, leaving the real one whole for the benchmark library.
    // Both must outlive the application, which keeps referring to them.
    int qtArgc = 1;
    char name[] = "score_bench";
    char* qtArgv[] = {name, nullptr};
    const QGuiApplication app(qtArgc, qtArgv);

    // The first PDF after start-up pays for finding and loading the fonts;
    // that is what a user waits for, so it is reported on its own.
    const Song song = SixteenSections(4, 13);
    const auto start = std::chrono::steady_clock::now();
    QString error;
    const QByteArray first = sonvale::ScorePdf(song, sonvale::PageSetup{}, nullptr, error);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf(
        "first PDF after start-up (16 sections x 4 lines x 13 notes): %.1f ms, %lld bytes\n",
        took.count(), static_cast<long long>(first.size()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
