#pragma once

#include <QObject>
#include <QStringList>
#include <array>

class QAction;
class QMenu;

namespace sonvale {

// The File menu's list of the last four documents opened or saved, latest
// first, kept in the settings across runs. Shows "最近的文件", disabled, while
// the list is empty.
class RecentFiles final : public QObject {
    Q_OBJECT

  public:
    static constexpr int kCount = 4;

    explicit RecentFiles(QObject* parent = nullptr);

    // Its place in `menu`: the placeholder, then the entries.
    void AddTo(QMenu& menu);

    void Add(const QString& path);
    void Remove(const QString& path);

    const QStringList& files() const { return files_; }
    QAction* action(int index) const { return actions_[static_cast<std::size_t>(index)]; }

    void Load();
    void Save() const;

  signals:
    void openRequested(const QString& path);

  private:
    void UpdateActions();

    QAction* placeholder_ = nullptr;
    std::array<QAction*, kCount> actions_{};
    QStringList files_;
};

}  // namespace sonvale
