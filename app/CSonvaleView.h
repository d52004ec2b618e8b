#pragma once

#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "notation/NotationView.h"

class QPainter;
class QPrinter;

namespace sonvale {

class CSonvaleDoc;

// The scheme and host of the online help when nothing else is set.
inline constexpr const char* kDefaultHelpHost = "https://sonvale.example";

// The help page under `host`, which must be an http or https scheme with a
// host and nothing else; an invalid URL, with `error` saying why, otherwise.
QUrl OnlineHelpUrl(const QString& host, QString& error);

// Printing: one drawing unit is 1/96 inch, as on the screen, shrunk so that
// a drawing of `width` x `height` units fits `page` (device pixels at `dpi`).
double PrintScale(int width, int height, const QRect& page, int dpi);

// The notation of the document's Song, drawn from a copy taken under the
// song's guard. Also prints it and exports it as a BMP image.
class CSonvaleView final : public QWidget {
    Q_OBJECT

  public:
    explicit CSonvaleView(CSonvaleDoc* document, QWidget* parent = nullptr);

    CSonvaleDoc* GetDocument() const { return document_; }
    const NotationView& notation() const { return notation_; }

    void SetHelpHost(const QString& host) { helpHost_ = host; }

    // One page: the screen drawing at 1/96 inch per unit, shrunk to fit.
    // False when the printer cannot be painted on.
    bool OnPrint(QPrinter& printer);
    // The page of OnPrint on any painter whose printable area is `page`
    // (device pixels at `dpi`, origin at its top left).
    void PrintPage(QPainter& painter, const QRect& page, int dpi);

    // 保存简谱: asks for a file name, then ExportNotation.
    void OnSaveNotation();
    // Writes the image and says so; a failure is shown with its reason.
    bool ExportNotation(const QString& chosen);

    // 在线帮助.
    void OnOnlineHelp();

    // Room for a four-section piece and its header.
    QSize sizeHint() const override { return {1200, 700}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void OnDraw(QPainter& painter);

    CSonvaleDoc* document_;
    NotationView notation_;
    QString helpHost_ = QString::fromLatin1(kDefaultHelpHost);
};

}  // namespace sonvale
