/*
 * Shows the guide's pages in a browser beside a side panel that holds either the contents tree or
 * the search results. The constructor reads the pages once and builds the tree from them, then
 * connects the signals and loads the index. The tree, the results and Open() navigate by giving
 * the browser a new source, and the browser's sourceChanged signal in turn moves the tree's
 * selection. A search keeps its term and hits, which result opening and repeated finding then
 * share.
 */
#include "help/HelpWindow.h"

#include <algorithm>
#include <string_view>

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "i18n/Format.h"

namespace sonvale::help {

namespace {

// Holds the "file" or "file#anchor" string of a contents item, which is both its link target and
// the key that selectContentsFor() compares.
constexpr int kPageRole = Qt::UserRole;

// A message of the catalogue, always in Chinese: the guide is written in Chinese only.
template <class... Args>
QString Tr(std::string_view msgid, const Args&... args) {
    // The language is passed explicitly, so SetLanguage() has no effect on this window's texts.
    return QString::fromStdString(
        i18n::Format(i18n::Translate(msgid, i18n::Language::Chinese), args...));
}

// The root already starts with a colon, so "qrc" completes the scheme: "notation.html" gives
// "qrc:/guide/notation.html". A "#anchor" in `page` becomes the URL's fragment.
QUrl GuideUrl(const QString& page) {
    return QUrl(QStringLiteral("qrc%1/%2").arg(QString::fromLatin1(kGuideRoot), page));
}

// Tree items and search results both build their targets here; selectContentsFor() must compose
// the same form or sections stop matching.
QString PageAndAnchor(const GuidePage& page, const GuideSection& section) {
    return section.anchor.isEmpty() ? page.file : page.file + QLatin1Char('#') + section.anchor;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(Tr("Sonvale User Guide"));

    QString error;
    // Has to come before createContents(), and the list must keep its order afterwards, since hits
    // refer to pages and sections by index.
    pages_ = ReadGuide(QString::fromLatin1(kGuideRoot), error);
    if (!error.isEmpty()) {
        qWarning("help: %s", qPrintable(error));
    }

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Outside addresses go to the desktop's browser; guide pages stay here.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({QString::fromLatin1(kGuideRoot)});

    contents_ = new QTreeWidget(this);
    contents_->setObjectName(QStringLiteral("helpContents"));
    contents_->setHeaderHidden(true);
    createContents();

    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("helpResults"));
    results_->setWordWrap(true);
    // Shares the left column with the contents tree; Search() shows one and hides the other.
    results_->hide();

    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("helpSearch"));
    searchField_->setPlaceholderText(Tr("Search the guide"));
    searchField_->setClearButtonEnabled(true);

    auto* toolBar = new QToolBar(this);
    QAction* back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), Tr("Back"));
    back->setShortcut(QKeySequence::Back);
    // Stays disabled until the browser reports through backwardAvailable that there is history to
    // go back to.
    back->setEnabled(false);
    QAction* forward =
        toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), Tr("Forward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QAction* home =
        toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), Tr("Contents"));
    toolBar->addSeparator();
    toolBar->addWidget(searchField_);
    QAction* next = toolBar->addAction(Tr("Find Next"));
    next->setShortcut(QKeySequence::FindNext);
    // Has no button, so it is added to the window itself; without that its shortcut would not
    // work. The same goes for the close action below.
    QAction* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    addAction(find);
    QAction* close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(close);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(contents_);
    leftLayout->addWidget(results_);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(browser_);
    // Index 1 is the browser, which therefore gets the larger share when the window grows.
    splitter->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter);

    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(home, &QAction::triggered, this,
            [this] { browser_->setSource(GuideUrl(QString::fromLatin1(kGuideIndex))); });
    // Links inside a page, Back and Forward change the source too, so the tree follows them
    // without any code of their own.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::selectContentsFor);
    // Activation covers the keyboard and the next connection covers a plain click. Where one click
    // also activates, both lead to the same page.
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        browser_->setSource(GuideUrl(item->data(0, kPageRole).toString()));
    });
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        browser_->setSource(GuideUrl(item->data(0, kPageRole).toString()));
    });
    connect(searchField_, &QLineEdit::returnPressed, this, [this] {
        // Enter again on the same words walks through the matches on the page.
        if (searchField_->text() == lastTerm_ && !hits_.isEmpty()) {
            findNext();
        } else {
            Search(searchField_->text());
        }
    });
    // Clearing the field brings the contents back at once, without Enter. Other edits wait for
    // Enter, so the list may still show the previous term's hits.
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.trimmed().isEmpty()) {
            Search(QString());
        }
    });
    // A row number serves as the index into hits_, so the list must keep the order in which
    // Search() filled it.
    connect(results_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenResult(results_->row(item)); });
    connect(results_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OpenResult(results_->row(item)); });
    connect(next, &QAction::triggered, this, &HelpWindow::findNext);
    connect(find, &QAction::triggered, this, [this] {
        searchField_->setFocus();
        searchField_->selectAll();
    });
    connect(close, &QAction::triggered, this, &QWidget::close);

    // At most 1100 by 760, and no more than four fifths of the screen: 1920 by 1080 gives the full
    // 1100 by 760, while 1280 by 800 gives 1024 by 640.
    const QSize available = screen() != nullptr ? screen()->availableSize() : QSize(1280, 800);
    resize(std::min(1100, available.width() * 4 / 5), std::min(760, available.height() * 4 / 5));
    // Comes after the connections so that this first load already selects the index in the tree.
    browser_->setSource(GuideUrl(QString::fromLatin1(kGuideIndex)));
}

void HelpWindow::Open(const QString& page) {
    if (!page.isEmpty()) {
        browser_->setSource(GuideUrl(page));
    }
    show();
    // Clears only the minimized bit, so a maximized window comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

// Builds two levels, pages and their sections. Text above the first heading gets no row, because
// the page's own item already opens there.
void HelpWindow::createContents() {
    for (const GuidePage& page : pages_) {
        auto* item = new QTreeWidgetItem(contents_, {page.title});
        item->setData(0, kPageRole, page.file);
        for (const GuideSection& section : page.sections) {
            if (section.anchor.isEmpty()) {
                continue;
            }
            auto* child = new QTreeWidgetItem(item, {section.title});
            child->setData(0, kPageRole, PageAndAnchor(page, section));
        }
    }
}

// For "qrc:/guide/forms.html#lvshi" the page is "forms.html" and the full key "forms.html#lvshi".
// An anchor that is no section's leaves the page's item chosen; an unknown page leaves the
// selection as it was.
void HelpWindow::selectContentsFor(const QUrl& url) {
    const QString page = url.fileName();
    const QString withAnchor = url.hasFragment() ? page + QLatin1Char('#') + url.fragment() : page;
    for (int i = 0; i < contents_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = contents_->topLevelItem(i);
        if (item->data(0, kPageRole).toString() != page) {
            continue;
        }
        QTreeWidgetItem* chosen = item;
        for (int c = 0; c < item->childCount(); ++c) {
            if (item->child(c)->data(0, kPageRole).toString() == withAnchor) {
                chosen = item->child(c);
            }
        }
        // The tree is only catching up with a page already shown, so it stays silent about the
        // expansion and selection until this goes out of scope.
        const QSignalBlocker quiet(contents_);
        item->setExpanded(true);
        contents_->setCurrentItem(chosen);
        return;
    }
}

// Replaces the hits and the rows together, since OpenResult() relies on both describing the same
// search. A blank term returns to the contents.
int HelpWindow::Search(const QString& term) {
    lastTerm_ = term.trimmed();
    hits_ = SearchGuide(pages_, lastTerm_);
    results_->clear();
    if (lastTerm_.isEmpty()) {
        results_->hide();
        contents_->show();
        return 0;
    }
    for (const GuideHit& hit : hits_) {
        const GuidePage& page = pages_[hit.page];
        const GuideSection& section = page.sections[hit.section];
        QString label = section.anchor.isEmpty()
                            ? page.title
                            : page.title + QStringLiteral(" › ") + section.title;
        // The snippet goes on a second line of the same item, keeping one row per hit.
        if (!hit.snippet.isEmpty()) {
            label += QLatin1Char('\n') + hit.snippet;
        }
        results_->addItem(label);
    }
    if (hits_.isEmpty()) {
        auto* none =
            new QListWidgetItem(Tr("Nothing found for '{}'.", lastTerm_.toStdString()), results_);
        // Without flags the note can't be selected or activated, as it has no hit behind it.
        none->setFlags(Qt::NoItemFlags);
    }
    contents_->hide();
    results_->show();
    return static_cast<int>(hits_.size());
}

void HelpWindow::OpenResult(int i) {
    // Also rejects calls made when the last search found nothing.
    if (i < 0 || i >= hits_.size()) {
        return;
    }
    const GuidePage& page = pages_[hits_[i].page];
    const GuideSection& section = page.sections[hits_[i].section];
    // The page has to be loaded before the document is searched below, or the match would be
    // sought in the page shown earlier.
    browser_->setSource(GuideUrl(PageAndAnchor(page, section)));
    // Select the first match at or after the section's heading, so the reader sees it.
    QTextDocument* document = browser_->document();
    QTextCursor from(document);
    if (!section.anchor.isEmpty()) {
        const QTextCursor heading = document->find(section.title);
        if (!heading.isNull()) {
            from = heading;
            // Drops the selection but stays at the heading's start. QTextDocument::find() begins
            // after a selection, so a match within the title itself would otherwise be skipped.
            from.setPosition(heading.selectionStart());
        }
    }
    const QTextCursor match = document->find(lastTerm_, from);
    // Without a match the browser simply stays where the link took it.
    if (!match.isNull()) {
        browser_->setTextCursor(match);
        browser_->ensureCursorVisible();
    }
}

// Continues from the browser's text cursor, which OpenResult() leaves on the first match, so the
// next call finds the second.
void HelpWindow::findNext() {
    if (lastTerm_.isEmpty()) {
        return;
    }
    if (!browser_->find(lastTerm_)) {
        // Past the last match, wraps to the top of the same page and tries once more; it does not
        // move on to other pages.
        browser_->moveCursor(QTextCursor::Start);
        browser_->find(lastTerm_);
    }
}

}  // namespace sonvale::help
