/*
 * Reads a song file on a detached thread while the calling window waits, first silently and then
 * behind a progress dialog. Both sides hold a ReadJob through a shared pointer, so whichever
 * finishes last frees it. Results travel under its mutex, while progress and the cancel request
 * are atomics polled during the read.
 */
#include "app/BackgroundRead.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/LocalPath.h"
#include "app/Tr.h"
#include "document/SongFile.h"
#include "notation/qt/FileNames.h"

namespace sonvale {
namespace {

constexpr int kProgressSteps = 1000;
constexpr int kPollMs = 50;

// Shared by the window and the reading thread, which may outlive the window's wait.
struct ReadJob {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;  // the fields below are set
    bool read = false;
    OpenedFile file;
    std::string error;
    std::atomic<std::uint64_t> bytesRead{0};
    std::atomic<bool> cancel{false};
};

// Reads into locals without the lock, so the waiting side can take the mutex at any time; results
// are moved in only at the end.
void Read(const std::shared_ptr<ReadJob>& job, const std::string& path) {
    OpenedFile file;
    std::string error;
    const bool read = ReadFirstPiece(path, file.first.song, file.first.poem, file.pieces, error,
                                     [&job](std::uint64_t bytes) {
                                         job->bytesRead.store(bytes);
                                         // Returning false once the window has given up asks the
                                         // reader to stop.
                                         return !job->cancel.load();
                                     });
    const std::lock_guard lock(job->mutex);
    job->read = read;
    job->file = std::move(file);
    job->error = std::move(error);
    job->done = true;
    job->finished.notify_all();
}

// Gives 0 when stat fails or the path is no regular file, such as a pipe; the dialog then shows a
// busy bar.
std::uint64_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
               ? static_cast<std::uint64_t>(info.st_size)
               : 0;
}

}  // namespace

ReadOutcome ReadSongFileInBackground(QWidget& window, const QString& path, OpenedFile& file,
                                     QString& error, std::chrono::milliseconds showAfter) {
    const std::string local = FileNameFromQString(path);
    auto job = std::make_shared<ReadJob>();
    std::thread([job, local] { Read(job, local); }).detach();

    std::unique_lock lock(job->mutex);
    if (!job->finished.wait_for(lock, showAfter, [&job] { return job->done; })) {
        // Released so that the thread can store its result while the dialog runs.
        lock.unlock();
        const std::uint64_t size = FileSize(local);
        QProgressDialog progress(Tr("Reading {}...", DisplayPath(QFileInfo(path).fileName())),
                                 Tr("Cancel"), 0, size > 0 ? kProgressSteps : 0, &window);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        // Reaching the last step must not reset or hide the dialog, since the read may not have
        // finished yet.
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        QEventLoop wait;
        QTimer poll;
        poll.setInterval(kPollMs);
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (const std::lock_guard done(job->mutex); job->done || progress.wasCanceled()) {
                wait.quit();
            } else if (size > 0) {
                // Scales bytes to steps: 3,000,000 of 12,000,000 gives 250 of 1000.
                progress.setValue(static_cast<int>(job->bytesRead.load() * kProgressSteps / size));
            }
        });
        QObject::connect(&progress, &QProgressDialog::canceled, &wait, &QEventLoop::quit);
        progress.show();
        poll.start();
        wait.exec();
        lock.lock();
        // A read that finished just as Cancel was pressed still counts as done.
        if (!job->done) {
            job->cancel.store(true);
            return ReadOutcome::kCancelled;
        }
    }
    if (!job->read) {
        error = QString::fromStdString(job->error);
        return job->error.empty() ? ReadOutcome::kCancelled : ReadOutcome::kFailed;
    }
    file = std::move(job->file);
    return ReadOutcome::kRead;
}

}  // namespace sonvale
