#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "document/PanelItems.h"
#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "session/Session.h"

namespace sonvale {

// What a document plays with.
struct DocumentSetup {
    MidiDeviceFactory device;      // see ChooseDevice
    QString soundfont;             // the one playback loads, for audio export; empty: the default
    Clock* clock = nullptr;        // null: real time
    RealtimePolicy realtime = {};  // the performer's request for real-time scheduling
};

// The one document: the Song, the settings the control panel leaves random,
// and the session that plays them; reads and writes song files. It is never
// modified, so nothing ever asks to save it.
class Document final : public QObject {
    Q_OBJECT

  public:
    // The performer tells `pieceReady`, which must outlive the document, of
    // each new piece, on its own thread.
    Document(const DocumentSetup& setup, PieceReadyListener& pieceReady, QObject* parent = nullptr);
    ~Document() override;

    // The control panel's commands; see Session.
    void OnCompose(const PanelChoices& choices);
    void OnPause();
    void OnLoopToggle(bool checked);
    void OnTempoChanged(const Choice& choice);
    void OnRhythmChanged(const Choice& choice);

    // 谱曲 and 清除诗词; see Session. SetPoem is false when the song record
    // cannot hold the poem.
    bool SetPoem(const SongPoem& poem, const PanelChoices& choices,
                 SongStyle style = SongStyle::kSinging);
    void ClearPoem();
    bool HasPoem() const { return session_.HasPoem(); }

    // New keeps the current piece (it goes on playing); only the name goes.
    void NewFile();
    // Replaces the Song's saved fields (its style too) with those of the
    // file's first piece, and the poem with its poem: a poem file sets the
    // poem, whose later melodies keep the piece's style, a plain one clears it. A file that cannot
    // be read, or any piece of it that is malformed, leaves both untouched; `error` says why.
    bool Open(const QString& path, QString& error);
    // How many pieces the file last opened holds, one after another.
    std::int64_t piecesInFile() const { return piecesInFile_; }
    // Writes through a temporary that is renamed into place, with the poem
    // when the piece is set to one.
    bool Save(const QString& path, QString& error);

    // Empty while the document is untitled.
    const QString& filePath() const { return filePath_; }
    // The soundfont playback loads, which the audio export renders with;
    // empty: the default.
    const QString& soundfont() const { return soundfont_; }

    SharedSong& song() { return song_; }
    Settings& settings() { return settings_; }
    Session& session() { return session_; }

    // The Song changed in a way the views show: a new piece, a file, a compose press.
    void NotifyChanged() { emit changed(); }

  signals:
    void changed();

  private:
    SharedSong song_;
    Settings settings_;
    Session session_;
    QString filePath_;
    std::int64_t piecesInFile_ = 0;
    const QString soundfont_;
};

}  // namespace sonvale
