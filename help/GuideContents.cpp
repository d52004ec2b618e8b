/*
 * Loads the HTML guide into pages of plain-text sections and searches them. ReadGuide starts at
 * the index page and follows its links, ParsePage cuts each page at its anchored headings, and
 * SearchGuide returns positions in the page list, so hits only make sense with the list that was
 * searched.
 */
#include "help/GuideContents.h"

#include <algorithm>

#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace sonvale::help {

namespace {

QString PlainText(const QString& html) {
    // simplified() folds line breaks and runs of spaces into one space, so a search phrase still
    // matches where the HTML wraps.
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

bool ReadText(const QString& path, QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

// Links to other pages of the guide; anchors and outside addresses are not pages.
QString PageOf(const QString& link) {
    if (link.contains(QLatin1Char(':')) || link.startsWith(QLatin1Char('#'))) {
        return {};
    }
    // The fragment is cut off first: "keys.html#minor" gives "keys.html". Image links fail the
    // suffix test.
    const QString file = link.section(QLatin1Char('#'), 0, 0);
    return file.endsWith(QLatin1String(".html")) ? file : QString();
}

}  // namespace

GuidePage ParsePage(const QString& file, const QString& html) {
    static const QRegularExpression titleTag(QStringLiteral("<title>(.*?)</title>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression anchorTag(QStringLiteral("<a\\s+name=\"([^\"]+)\""));
    static const QRegularExpression linkAttribute(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    static const QRegularExpression heading(
        QStringLiteral("<h2>\\s*<a\\s+name=\"([^\"]+)\"\\s*>\\s*</a>(.*?)</h2>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression body(QStringLiteral("<body[^>]*>"));

    GuidePage page;
    page.file = file;
    const QRegularExpressionMatch title = titleTag.match(html);
    page.title = title.hasMatch() ? PlainText(title.captured(1)) : file;
    for (const QRegularExpressionMatch& m : anchorTag.globalMatch(html)) {
        page.anchors << m.captured(1);
    }
    for (const QRegularExpressionMatch& m : linkAttribute.globalMatch(html)) {
        page.links << m.captured(1);
    }

    const QRegularExpressionMatch bodyStart = body.match(html);
    qsizetype from = bodyStart.hasMatch() ? bodyStart.capturedEnd() : 0;
    // Text before the first heading goes into a section with an empty anchor and the page's title,
    // so a page has at least one section.
    GuideSection current{QString(), page.title, QString()};
    for (const QRegularExpressionMatch& m : heading.globalMatch(html, from)) {
        // A heading closes the section before it, whose text runs from the end of the previous
        // heading to the start of this one.
        current.text = PlainText(html.mid(from, m.capturedStart() - from));
        page.sections << current;
        current = GuideSection{m.captured(1), PlainText(m.captured(2)), QString()};
        from = m.capturedEnd();
    }
    current.text = PlainText(html.mid(from));
    page.sections << current;
    return page;
}

QList<GuidePage> ReadGuide(const QString& root, QString& error) {
    QList<GuidePage> pages;
    QStringList order{QString::fromLatin1(kGuideIndex)};
    // The list grows inside the loop, so it is walked by index; appending could invalidate
    // iterators.
    for (qsizetype i = 0; i < order.size(); ++i) {
        QString html;
        if (!ReadText(root + QLatin1Char('/') + order[i], html)) {
            // An unreadable page is skipped and the rest still load; after several failures error
            // holds the last one.
            error = QStringLiteral("cannot read %1/%2").arg(root, order[i]);
            continue;
        }
        pages << ParsePage(order[i], html);
        // Only the index's links are followed; contains() drops repeats and links back to the
        // index.
        if (i == 0) {
            for (const QString& link : pages.front().links) {
                const QString page = PageOf(link);
                if (!page.isEmpty() && !order.contains(page)) {
                    order << page;
                }
            }
        }
    }
    return pages;
}

QList<GuideHit> SearchGuide(const QList<GuidePage>& pages, const QString& term) {
    QList<GuideHit> hits;
    const QString wanted = term.trimmed();
    // An empty term would match every section.
    if (wanted.isEmpty()) {
        return hits;
    }
    constexpr qsizetype kAround = 24;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QList<GuideSection>& sections = pages[p].sections;
        for (qsizetype s = 0; s < sections.size(); ++s) {
            const qsizetype at = sections[s].text.indexOf(wanted, 0, Qt::CaseInsensitive);
            // A section gives one hit, at its first match; a match in the title alone leaves the
            // snippet empty.
            if (at < 0 && !sections[s].title.contains(wanted, Qt::CaseInsensitive)) {
                continue;
            }
            QString snippet;
            if (at >= 0) {
                // A 4-letter term at 100 takes 52 characters from 76; at 10 the start stops at 0,
                // so more text follows the term.
                const qsizetype start = std::max<qsizetype>(0, at - kAround);
                snippet = sections[s].text.mid(start, wanted.size() + 2 * kAround);
                if (start > 0) {
                    snippet.prepend(QStringLiteral("…"));
                }
                if (start + snippet.size() < sections[s].text.size()) {
                    snippet.append(QStringLiteral("…"));
                }
            }
            hits << GuideHit{static_cast<int>(p), static_cast<int>(s), snippet};
        }
    }
    return hits;
}

}  // namespace sonvale::help
