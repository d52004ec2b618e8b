#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "notation/EngravedView.h"
#include "notation/NotationView.h"
#include "notation/qt/NotationPicture.h"

class QScrollArea;

namespace sonvale {

class Document;
class DrawingSurface;

// The main window's view: the notation of the document's Song, drawn from a
// copy taken under the song's guard, redrawn whenever the document changes.
// It zooms, and sizes itself to the drawing's extents so that a scroll area
// around it scrolls; both are a transform around the unchanged drawing. A
// 古法 piece is drawn as the numbered notation of old unless standard
// notation is asked for; a 歌唱 piece is always engraved (EngravedView), its
// rows wrapped to the window's width.
class NotationWidget final : public QWidget {
    Q_OBJECT

  public:
    explicit NotationWidget(Document& document, QWidget* parent = nullptr);

    const NotationView& notation() const { return notation_; }

    // A scroll area holding this view, for the window's centre.
    QScrollArea* MakeScrollArea(QWidget* parent);

    // The drawing of paintEvent before the zoom is applied; it sets the extents.
    void DrawNotation(DrawingSurface& surface);

    // 标准简谱: the engraved score for 古法 pieces too.
    bool standardNotation() const { return standard_; }
    void SetStandardNotation(bool on);
    // The engraved score's tone marks and chord names, on screen and in what
    // is printed, exported or saved from the window.
    const EngraveOptions& engraveOptions() const { return engraved_.Options(); }
    void SetToneMarks(bool on);
    void SetChordNames(bool on);
    // The picture 保存简谱 saves: what the view shows.
    PictureOptions pictureOptions() const { return {standard_, engraved_.Options()}; }

    int zoom() const { return zoom_; }
    // Held between 50 and 400 percent.
    void SetZoom(int percent);
    // Highlights the note that sounds now and scrolls it into sight; none
    // clears the highlight.
    void FollowNote(std::optional<NotePlace> place);
    // Zooms keeping the drawing's point at `at` (this widget's pixels) where it is on screen.
    void ZoomAround(int percent, const QPointF& at);
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();

    // Room for a four-section piece and its header.
    QSize sizeHint() const override { return {1200, 700}; }

  signals:
    void zoomChanged(int percent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // The drawing's extents at the zoom, as the scroll area's extent.
    void FitToDrawing();

    // The width the engraved rows wrap to, before the zoom.
    int EngravedWidth() const;

    Document& document_;
    NotationView notation_;
    EngravedView engraved_;
    bool standard_ = false;
    bool engravedNow_ = false;  // the last drawing was the engraved one
    QScrollArea* area_ = nullptr;
    int zoom_ = 100;
    int textRight_ = 0;    // of the last drawing, unzoomed
    int wheelRest_ = 0;    // a touchpad's part-steps, until they make a whole one
    bool follow_ = false;  // scroll the sounding note into sight after the next paint
};

}  // namespace sonvale
