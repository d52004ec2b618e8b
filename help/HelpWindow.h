#pragma once

#include <QList>
#include <QWidget>

#include "help/GuideContents.h"

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace sonvale::help {

// The user guide in a window of its own: contents on the left, the page on
// the right, back and forward, and a search over every page. The guide is
// read from the program's resources, so it works from the build tree too.
class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    // A separate top-level window; closing it only hides it, so history survives.
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows and raises the window at `page` ("notation.html", "forms.html#lvshi");
    // an empty page keeps the one shown, or the index the first time.
    void Open(const QString& page = {});

    // Runs a search and lists the sections that match; returns how many.
    int Search(const QString& term);
    // Shows the i-th result of the last search with its first match selected.
    void OpenResult(int i);

    QTextBrowser* browser() const { return browser_; }
    QTreeWidget* contents() const { return contents_; }
    QListWidget* results() const { return results_; }
    QLineEdit* searchField() const { return searchField_; }
    const QList<GuidePage>& pages() const { return pages_; }

  private:
    void createContents();
    void selectContentsFor(const QUrl& url);
    void findNext();

    QList<GuidePage> pages_;
    QList<GuideHit> hits_;
    QString lastTerm_;
    QTextBrowser* browser_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QListWidget* results_ = nullptr;
    QLineEdit* searchField_ = nullptr;
};

}  // namespace sonvale::help
