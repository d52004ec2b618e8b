#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

#include "app/BackgroundRead.h"
#include "document/PanelItems.h"
#include "document/Settings.h"
#include "document/SharedSong.h"
#include "engine/Song.h"
#include "engine/SongPoem.h"
#include "session/PieceHistory.h"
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
// the session that plays them and the history of the pieces played; reads
// and writes song files.
//
// What the document is: a file, the one last opened or saved while its
// piece is the one shown, modified once the panel changed that piece; or an
// untitled piece (未命名), which 保存 asks a name for. The jukebox moving on,
// 谱曲, 清除诗词, 新建 and a piece played from the history make it untitled.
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
    // A piece played in a loop is liked.
    void OnLoopToggle(bool checked);
    void OnTempoChanged(const Choice& choice);
    void OnRhythmChanged(const Choice& choice);

    // 谱曲 and 清除诗词; see Session. SetPoem is false when the song record
    // cannot hold the poem.
    bool SetPoem(const SongPoem& poem, const PanelChoices& choices,
                 SongStyle style = SongStyle::kSinging);
    void ClearPoem();
    bool HasPoem() const { return session_.HasPoem(); }

    // The jukebox put a new piece in place: it joins the history.
    void OnPieceReady();

    // New keeps the current piece (it goes on playing); only the name goes.
    void NewFile();
    // Takes the file at `path` as read (ReadSongFileInBackground): its first
    // piece's saved fields (its style too) replace the Song's, and its poem
    // the poem: a poem file sets the poem, whose later melodies keep the
    // piece's style, a plain one clears it. False, with the Song untouched,
    // when the piece cannot be taken; `error` says why.
    bool Open(const QString& path, const OpenedFile& file, QString& error);
    // How many pieces the file last opened holds, one after another.
    std::int64_t piecesInFile() const { return piecesInFile_; }
    // Writes `piece`, a copy taken when the command was chosen, with its poem,
    // through a temporary renamed into place. The document becomes that file
    // when the piece is still the one shown.
    bool Save(const QString& path, const PieceCopy& piece, QString& error);
    // The same with the piece shown now.
    bool Save(const QString& path, QString& error);

    // Empty while the document is untitled.
    const QString& filePath() const { return filePath_; }
    // The file's piece was changed since it was opened or saved.
    bool modified() const;

    // 收藏: the piece shown is marked as one the user likes.
    bool liked() const { return liked_; }
    void SetLiked(bool liked);
    // A liked piece that no file holds as it is: closing or opening asks.
    bool HoldsUnsavedLikedPiece() const;

    // The pieces played, the one shown last (or the one played from it).
    const PieceHistory& history() const { return history_; }
    // The history's entry `index` with what its file does not keep of the
    // poem's reading restored (poetry::RestoreReading).
    PieceCopy HistoryPiece(std::size_t index) const;
    // Plays the history's entry `index` from its start (上一首, 历史's 播放).
    void PlayFromHistory(std::size_t index);
    // Where the history is kept; empty: nowhere. Reads what is there, or
    // false with the reason when that cannot be read (it then starts empty
    // and is written anew).
    bool SetHistoryFile(const QString& path, QString& error);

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
    // An entry was added, or the current one or a mark changed.
    void historyChanged();

  private:
    // The piece shown is no longer a file's.
    void DropFile();
    // A new piece is shown: it joins the history, liked when it plays in a loop.
    void RecordNewPiece();
    void SaveHistory();

    SharedSong song_;
    Settings settings_;
    Session session_;
    QString filePath_;
    std::vector<std::uint8_t> fileBytes_;  // the file as opened or saved
    std::int64_t piecesInFile_ = 0;
    std::int32_t shownPiece_ = 0;  // the number of the piece last recorded
    bool liked_ = false;
    bool loop_ = false;
    PieceHistory history_;
    QString historyFile_;
    const QString soundfont_;
};

}  // namespace sonvale
