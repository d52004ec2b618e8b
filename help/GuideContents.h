#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sonvale::help {

// Where the guide lives inside the program.
inline constexpr const char* kGuideRoot = ":/guide";
inline constexpr const char* kGuideIndex = "index.html";

struct GuideSection {
    QString anchor;  // empty for the text above the first heading
    QString title;
    QString text;  // plain text, for searching
};

struct GuidePage {
    QString file;  // relative to the guide's root, such as "notation.html"
    QString title;
    QStringList anchors;  // every <a name>
    QStringList links;    // every href and src, as written
    QList<GuideSection> sections;
};

// The guide's pages in reading order: the index first, then each page the
// index links to, in the order of its links. A page that cannot be read is
// named in `error` and left out.
QList<GuidePage> ReadGuide(const QString& root, QString& error);

// One page of HTML, parsed; `file` is only recorded.
GuidePage ParsePage(const QString& file, const QString& html);

struct GuideHit {
    int page = 0;
    int section = 0;
    QString snippet;  // the words around the first match
};

// Sections whose title or text contain `term`, ignoring case, in reading order.
QList<GuideHit> SearchGuide(const QList<GuidePage>& pages, const QString& term);

}  // namespace sonvale::help
