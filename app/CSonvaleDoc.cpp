/*
 * Links the control panel and the file commands to the one Song and its Playback. Panel texts are
 * turned into values here and passed on, while the file methods move the Song between memory and
 * disk. The Song is reached through SharedSong's Read, Write or Copy, and disk work is done
 * outside those calls so that slow storage does not hold the guard. A method that fails returns
 * false with a reason in error, and views hear of changes through viewsNeedUpdate.
 */
#include "app/CSonvaleDoc.h"

#include <QFile>
#include <cstdint>
#include <string>
#include <vector>

#include "document/AtomicFile.h"
#include "document/MidiFile.h"
#include "document/SongFile.h"
#include "engine/Song.h"
#include "performance/SharedSong.h"

namespace sonvale {
namespace {

// Far above the largest valid song file; the decoder rejects anything longer
// than its counts say, this only keeps a huge wrong file out of memory.
constexpr std::size_t kReadLimit = 1 << 20;

std::string ToLocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

namespace {
// Null when the setup brings its own clock, which then stays the caller's property.
std::unique_ptr<Clock> OwnClock(const DocumentSetup& setup) {
    return setup.clock != nullptr ? nullptr : std::make_unique<RealClock>();
}
}  // namespace

// Members are built in the order the header declares them. playback_ comes after the song,
// settings, clock, timebase, seeds and relay it is given, and so is destroyed before them; keep
// that order when adding members.
CSonvaleDoc::CSonvaleDoc(const DocumentSetup& setup, QObject* parent)
    : QObject(parent),
      ownClock_(OwnClock(setup)),
      timebase_(setup.clock != nullptr ? *setup.clock : *ownClock_),
      playback_(song_, settings_,
                PlaybackParts{setup.clock != nullptr ? *setup.clock : *ownClock_, timebase_, seeds_,
                              setup.device, &relay_, nullptr, setup.realtime}) {}

CSonvaleDoc::~CSonvaleDoc() = default;

// Of the panel's commands, only this one asks for a redraw.
void CSonvaleDoc::OnCompose(const PanelTexts& texts) {
    playback_.OnCompose(ReadPanelTexts(texts));
    UpdateAllViews();
}

void CSonvaleDoc::OnPause() {
    playback_.OnPause();
}

void CSonvaleDoc::OnLoopToggle(bool checked) {
    playback_.OnLoopToggle(checked);
}

void CSonvaleDoc::OnTempoChanged(const QString& text) {
    playback_.OnTempoChanged(ReadChoice(kTempoItems, text.toStdString()));
}

void CSonvaleDoc::OnRhythmChanged(const QString& text) {
    playback_.OnRhythmChanged(ReadChoice(kRhythmItems, text.toStdString()));
}

bool CSonvaleDoc::OnNewDocument() {
    pathName_.clear();
    UpdateAllViews();
    return true;
}

bool CSonvaleDoc::OnOpenDocument(const QString& path, QString& error) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(ToLocalPath(path), kReadLimit, bytes, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    // Decoded under the guard, so the performer never sees half a piece.
    const bool decoded = song().Write([&](Song& target) { return DecodeSong(bytes, target, why); });
    if (!decoded) {
        error = QString::fromStdString(why);
        return false;
    }
    // The name changes only after a successful decode, so a failed open keeps the old one.
    pathName_ = path;
    UpdateAllViews();
    return true;
}

bool CSonvaleDoc::OnSaveDocument(const QString& path, QString& error) {
    // Encoded to bytes under the guard and written after it is released.
    const std::vector<std::uint8_t> bytes =
        song().Read([](const Song& source) { return EncodeSong(source); });
    std::string why;
    if (!WriteFileAtomically(ToLocalPath(path), bytes, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    pathName_ = path;
    UpdateAllViews();
    return true;
}

std::uint8_t CSonvaleDoc::MelodyProgram() {
    // MIDI program numbers have seven bits, 0 to 127; the mask keeps the result in that range, so
    // 200 would become 72.
    return static_cast<std::uint8_t>(playback_.voice(kMelodyVoice).program() & 0x7F);
}

bool CSonvaleDoc::OnExportMidi(const QString& path, QString& error) {
    const Song snapshot = song().Copy();
    std::string why;
    if (!WriteMidiFile(ToLocalPath(path), snapshot, MelodyProgram(), why)) {
        error = QString::fromStdString(why);
        return false;
    }
    return true;
}

bool CSonvaleDoc::OnExportAudio(const QString& path, const RenderProgress& progress,
                                QString& error) {
    // Rendering works on a copy, so a piece composed meanwhile does not get into the file.
    const Song snapshot = song().Copy();
    RenderedAudio audio;
    std::string why;
    // The order matters: the WAV file is written only if the rendering succeeded, and either
    // failure leaves its reason in why.
    if (!RenderPieceAudio(snapshot, MelodyProgram(), ToLocalPath(soundfont_), audio, why,
                          progress) ||
        !WriteWavFile(ToLocalPath(path), audio, why)) {
        error = QString::fromStdString(why);
        return false;
    }
    return true;
}

void CSonvaleDoc::UpdateAllViews() {
    emit viewsNeedUpdate();
}

}  // namespace sonvale
