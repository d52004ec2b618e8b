#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "document/AudioExport.h"
#include "document/PanelItems.h"
#include "document/Playback.h"
#include "engine/SeedSource.h"
#include "performance/Clock.h"
#include "performance/Settings.h"
#include "performance/SharedSong.h"
#include "performance/Timebase.h"

namespace sonvale {

// Hands the performer's notice of a new piece to the user-interface thread as
// a queued signal.
class PieceReadyRelay final : public QObject, public PieceReadyListener {
    Q_OBJECT

  public:
    void PieceReady(const Stamp&) override { emit pieceReady(); }

  signals:
    void pieceReady();
};

// What a document plays with.
struct DocumentSetup {
    MidiDeviceFactory device;  // see ChooseDevice
    Clock* clock = nullptr;    // null: real time
    RealtimePolicy realtime = {};
};

// The one document: owns the playback objects (the stand-alone voice, then
// the performer state), points at the one Song, and reads and writes song
// files. It is never marked modified, so nothing ever asks to save it.
class CSonvaleDoc final : public QObject {
    Q_OBJECT

  public:
    explicit CSonvaleDoc(const DocumentSetup& setup, QObject* parent = nullptr);
    ~CSonvaleDoc() override;

    // The control panel's commands; see Playback.
    void OnCompose(const PanelTexts& texts);
    void OnPause();
    void OnLoopToggle(bool checked);
    void OnTempoChanged(const QString& text);
    void OnRhythmChanged(const QString& text);

    // New keeps the current piece (it goes on playing); only the name goes.
    bool OnNewDocument();
    // Replaces the Song's saved fields with the file's. A file that cannot be
    // read or is malformed leaves the Song untouched; `error` says why.
    bool OnOpenDocument(const QString& path, QString& error);
    // Writes through a temporary that is renamed into place.
    bool OnSaveDocument(const QString& path, QString& error);

    // The piece as a Standard MIDI File, the melody in the melody voice's instrument.
    bool OnExportMidi(const QString& path, QString& error);
    // The piece rendered offline to a WAV file through the synthesizer that
    // plays it; `progress` may cancel, which writes nothing.
    bool OnExportAudio(const QString& path, const RenderProgress& progress, QString& error);
    // The soundfont chosen for playback; empty for the one found by default.
    void SetSoundfont(const QString& path) { soundfont_ = path; }

    // Empty while the document is untitled.
    const QString& GetPathName() const { return pathName_; }
    bool IsModified() const { return false; }

    SharedSong& song() { return song_; }
    Settings& settings() { return settings_; }
    Playback& playback() { return playback_; }
    PieceReadyRelay& relay() { return relay_; }

    void UpdateAllViews();

  signals:
    void viewsNeedUpdate();

  private:
    std::uint8_t MelodyProgram();

    SharedSong song_;
    Settings settings_;
    std::unique_ptr<Clock> ownClock_;
    Timebase timebase_;
    SeedSource seeds_;
    PieceReadyRelay relay_;
    Playback playback_;
    QString pathName_;
    QString soundfont_;
};

}  // namespace sonvale
