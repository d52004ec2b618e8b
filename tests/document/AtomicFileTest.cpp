/*
 * Writes real files in a fresh temporary folder and checks what is on disk afterwards: contents,
 * mode, owner, links and the full list of names, so that a forgotten temporary shows up. Most
 * writes go through WriteFileAtomically; the others drive an AtomicFileWriter through Open, Write
 * and Commit, or stop short of Commit to see that the old file survives. Cases that need a signal,
 * another user or a dead process number fork a child and judge it by its wait status. Writing in
 * place and the refusal to read anything but regular files are checked at the end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "document/AtomicFile.h"

namespace sonvale {
namespace {

namespace fs = std::filesystem;

// The contents nearly every test writes; as text it is "new\n", the string the checks compare
// with.
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', '\n'};

// A file that cannot be opened reads as an empty string, so a missing target shows up as a failed
// comparison. On a FIFO the open waits for a writer.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the text is in the file when this
// returns. An existing file is cut to nothing first.
void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Uses lstat, so a link is reported as a link. The result holds the file type as well as the
// permissions: callers mask it with 07777 or pass it to S_ISCHR and S_ISFIFO.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// Every name under `dir`, without following links (some of them loop).
std::set<std::string> Names(const fs::path& dir, const fs::path& prefix = {}) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Names are built relative to the first folder, so a file in a subfolder is listed as
        // "sub/real", next to "sub" itself.
        const fs::path name = prefix / entry.path().filename();
        names.insert(name.string());
        // symlink_status looks at the entry itself; a link to a folder is therefore listed but not
        // entered.
        if (fs::is_directory(fs::symlink_status(entry.path()))) {
            names.merge(Names(entry.path(), name));
        }
    }
    return names;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test's name keep tests running at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("sonvale-atomic-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that was cut short may have left a folder of the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// Each kind of target: how to make it, and what must hold after a write to it.
// Whatever the kind, no temporary is left behind.
TEST_F(AtomicFileTest, EveryKindOfTargetIsWrittenByItsOwnRule) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;  // returns the path to write
        std::function<void(const fs::path&)> check;
    };
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    // The 255-character name is the longest Linux file systems commonly allow, so a temporary's
    // name cannot be made by adding to the target's name.
    const Case cases[] = {
        {"new file takes the umask", [](const fs::path& d) { return d / "new"; },
         [&](const fs::path& d) {
             EXPECT_EQ(Slurp(d / "new"), "new\n");
             // With a umask of 022 this expects 0644, what an ordinary newly created file would
             // get, and not the tighter mode a temporary often has.
             EXPECT_EQ(ModeOf(d / "new") & 07777, 0666 & ~mask);
         }},
        {"replaced file keeps its mode",
         [](const fs::path& d) {
             Put(d / "old", "old contents");
             ::chmod((d / "old").c_str(), 0640);
             return d / "old";
         },
         [](const fs::path& d) {
             EXPECT_EQ(Slurp(d / "old"), "new\n");
             EXPECT_EQ(ModeOf(d / "old") & 07777, 0640u);
         }},
        {"link: the target is replaced, the link stays",
         [](const fs::path& d) {
             Put(d / "real", "old");
             ::chmod((d / "real").c_str(), 0600);
             // The link's text is relative and counts from the folder of the link, not from the
             // working directory of the test.
             fs::create_symlink("real", d / "link");
             return d / "link";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link"));
             EXPECT_EQ(fs::read_symlink(d / "link"), "real");
             EXPECT_EQ(Slurp(d / "real"), "new\n");
             EXPECT_EQ(ModeOf(d / "real") & 07777, 0600u);
         }},
        {"relative link into another folder",
         [](const fs::path& d) {
             fs::create_directories(d / "sub");
             Put(d / "sub" / "real", "old");
             fs::create_symlink("sub/real", d / "link");
             return d / "link";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link"));
             EXPECT_EQ(Slurp(d / "sub" / "real"), "new\n");
         }},
        {"chain of links",
         [](const fs::path& d) {
             Put(d / "real", "old");
             fs::create_symlink("real", d / "one");
             // One link of the chain is absolute and the other relative, so each must be resolved
             // by its own rule on the way to "real".
             fs::create_symlink(d / "one", d / "two");
             return d / "two";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "one"));
             EXPECT_TRUE(fs::is_symlink(d / "two"));
             EXPECT_EQ(Slurp(d / "real"), "new\n");
         }},
        {"dangling link: its target is created",
         [](const fs::path& d) {
             fs::create_symlink("later", d / "link");
             return d / "link";
         },
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link"));
             EXPECT_EQ(Slurp(d / "later"), "new\n");
         }},
        {"name as long as a name may be",
         [](const fs::path& d) { return d / std::string(255, 'n'); },
         [](const fs::path& d) { EXPECT_EQ(Slurp(d / std::string(255, 'n')), "new\n"); }},
        {"/dev/null stays a device", [](const fs::path&) { return fs::path("/dev/null"); },
         [](const fs::path&) { EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases reuse names such as "real" and "link", and creating a link where one exists
        // throws, so each case starts with an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path path = c.make(dir_);
        // Listed after make(), so the files a case sets up itself do not count as new.
        const std::set<std::string> before = Names(dir_);
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path.string(), kNew, error)) << error;
        c.check(dir_);
        std::set<std::string> after = Names(dir_);
        // Only a file that did not exist may appear.
        for (const std::string& name : before) {
            // What remains is what the write added: {"new"} for a new file, nothing for a replaced
            // one. A temporary left beside a new file would make two.
            after.erase(name);
        }
        EXPECT_LE(after.size(), 1u) << *after.begin();
    }
}

// A FIFO must be written through, since renaming a new file over it would cut off its reader.
// Opening one end waits for the other, so the reader needs a thread of its own.
TEST_F(AtomicFileTest, FifoIsWrittenThroughAndStaysAFifo) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Slurp(fifo); });
    std::string error;
    const bool written = WriteFileAtomically(fifo.string(), kNew, error);
    // Joined before the first ASSERT: that macro returns on failure, and destroying a thread not
    // yet joined ends the whole program.
    reader.join();
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(received, "new\n");
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_EQ(Names(dir_), std::set<std::string>{"fifo"});
}

// Targets that cannot be written fail with a reason naming them, and change nothing.
TEST_F(AtomicFileTest, UnwritableTargetsFailAndLeaveNothing) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& d) { return d; }, "it is a folder"},
        {"missing folder", [](const fs::path& d) { return d / "no" / "such"; },
         "No such file or directory"},
        {"link loop",
         [](const fs::path& d) {
             // a points to b and b back to a. Neither target has to exist when a link is made, so
             // the order does not matter.
             fs::create_symlink("b", d / "a");
             fs::create_symlink("a", d / "b");
             return d / "a";
         },
         "Too many levels of symbolic links"},
        {"socket",
         [](const fs::path& d) {
             const fs::path path = d / "socket";
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The structure starts zeroed and the last byte is left out of the copy, so the path
             // always ends in a zero.
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             // bind creates the socket's entry in the folder, and closing the descriptor does not
             // remove it, so the path still names a socket for the write.
             EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
             return path;
         },
         "it is a socket"},
        {"empty name", [](const fs::path&) { return fs::path(); }, "no file name given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path path = c.make(dir_);
        const std::set<std::string> before = Names(dir_);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(path.string(), kNew, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The message must name the path as the caller gave it, not only the reason.
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_EQ(Names(dir_), before);
    }
}

TEST_F(AtomicFileTest, CancelledOrAbandonedWritesKeepTheOldFile) {
    const fs::path path = dir_ / "song";
    Put(path, "old");
    std::string error;
    {
        // First way out: after Cancel a Commit must report failure and not put the new contents in
        // place.
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(path.string(), error)) << error;
        ASSERT_TRUE(writer.Write(kNew, error)) << error;
        writer.Cancel();
        EXPECT_FALSE(writer.Commit(error));
    }
    {
        // Second way out: the writer is destroyed without Commit, as on an early return, and its
        // destructor has to clean up.
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(path.string(), error)) << error;
        ASSERT_TRUE(writer.Write(kNew, error)) << error;
    }
    EXPECT_EQ(Slurp(path), "old");
    EXPECT_EQ(Names(dir_), std::set<std::string>{"song"});
}

// Only root can give a file away, so only root can show that the owner is kept.
TEST_F(AtomicFileTest, ReplacedFileKeepsItsOwnerWhenAllowed) {
    const fs::path path = dir_ / "theirs";
    Put(path, "old");
    // Without root only the ordinary case can be shown: replacing one's own file leaves nothing to
    // report, so Notice() is empty. The rest is skipped.
    if (::geteuid() != 0) {
        AtomicFileWriter writer;
        std::string error;
        // The chain stops at the first step that fails, so `error` holds that step's reason.
        ASSERT_TRUE(writer.Open(path.string(), error) && writer.Write(kNew, error) &&
                    writer.Commit(error))
            << error;
        EXPECT_EQ(writer.Notice(), "");
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    AtomicFileWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(path.string(), error) && writer.Write(kNew, error) &&
                writer.Commit(error))
        << error;
    EXPECT_EQ(writer.Notice(), "");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Root did the writing, so a new file would belong to root by default; finding 65534 shows
    // that the owner was carried over.
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);

    // Another user replacing root's file in a shared folder cannot keep the
    // owner, and is told so.
    const fs::path roots = dir_ / "roots";
    Put(roots, "old");
    ASSERT_EQ(::chown(roots.c_str(), 0, 0), 0);
    // Replacing a file by rename needs write permission on the folder, not on the file. This lets
    // the other user put a new file over root's.
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    // Giving up root cannot be undone, so a child does it and the test process stays root for the
    // checks and the clean-up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid to another group would be
        // refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        // The child reports by exit code: 3 if it could not change user, 4 if the write failed, 5
        // if the notice does not name the old owner, 0 if all went well. _exit keeps it from
        // running on into the parent's test code.
        AtomicFileWriter other;
        std::string why;
        const bool ok =
            other.Open(roots.string(), why) && other.Write(kNew, why) && other.Commit(why);
        ::_exit(!ok ? 4 : other.Notice().find("belonged to user 0") == std::string::npos ? 5 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(::stat(roots.c_str(), &info), 0);
    // The write succeeds all the same, and the file now belongs to the user who wrote it.
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(Slurp(roots), "new\n");
}

TEST_F(AtomicFileTest, SameFileSeesThroughLinks) {
    Put(dir_ / "a", "a");
    // The same contents as "a" in a separate file, so comparing contents would give the wrong
    // answer.
    Put(dir_ / "b", "a");
    fs::create_symlink("a", dir_ / "soft");
    fs::create_hard_link(dir_ / "a", dir_ / "hard");
    // "soft" and "./a" are other ways to reach the same file, and "hard" is a second name for it.
    // "none" does not exist, which must give false and not an error.
    const std::pair<const char*, bool> cases[] = {
        {"a", true}, {"soft", true}, {"hard", true}, {"./a", true}, {"b", false}, {"none", false},
    };
    for (const auto& [other, same] : cases) {
        EXPECT_EQ(SameFile((dir_ / "a").string(), (dir_ / other).string()), same) << other;
    }
}

// A real process killed in the middle of a write: the temporary goes, the old
// file stays, and the process dies of the signal so its parent sees why.
TEST_F(AtomicFileTest, SignalsRemoveTheTemporary) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        const fs::path path = dir_ / "song";
        Put(path, "old");
        // The signal must end a process, so each one is sent to a child of its own. The handlers
        // are installed there too, which leaves the test process as it was.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RemoveTemporariesOnSignals();
            AtomicFileWriter writer;
            std::string error;
            // After Open and Write the new contents are under way but not committed, the state in
            // which the signal has to find something to remove.
            if (!writer.Open(path.string(), error) || !writer.Write(kNew, error)) {
                ::_exit(3);
            }
            ::raise(signal);
            ::_exit(4);  // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An ordinary exit fails here, including the child's codes 3 and 4: cleaning up and then
        // calling exit would hide the signal from the parent.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(Slurp(path), "old");
        EXPECT_EQ(Names(dir_), std::set<std::string>{"song"});
    }
}

// A temporary that a SIGKILL or a crash left is removed by the next write to
// its folder once its process is gone; a live writer's, a stranger's file
// and a folder of that name are left alone.
TEST_F(AtomicFileTest, OrphanedTemporariesGoAtTheNextWrite) {
    // The child exists only to supply a process number that was in use and no longer is.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // its number now names no process
    // Both files have names of the same form and differ only in the process number, so that alone
    // must decide which one goes.
    const auto name = [](pid_t pid) {
        return ".sonvale-" + std::to_string(pid) + "-3-0badf00d.tmp";
    };
    Put(dir_ / name(child), std::string(1 << 16, 'x'));
    // The parent of the test process, normally still running while the test does, stands in for
    // another live writer.
    Put(dir_ / name(::getppid()), "a live writer's");
    // Shares the beginning and the ending of a temporary's name but has no process number, so it
    // must not be taken for one.
    Put(dir_ / ".sonvale-notes.tmp", "not ours");
    // Carries the dead child's number, yet is a folder: the name alone is not reason enough to
    // remove something.
    fs::create_directory(dir_ / (".sonvale-" + std::to_string(child) + "-4-0badf00d.tmp"));
    std::string error;
    ASSERT_TRUE(WriteFileAtomically((dir_ / "song").string(), kNew, error)) << error;
    // Of the four entries set up, only the dead child's file is missing, and "song" has been
    // added.
    EXPECT_EQ(Names(dir_),
              (std::set<std::string>{"song", name(::getppid()), ".sonvale-notes.tmp",
                                     ".sonvale-" + std::to_string(child) + "-4-0badf00d.tmp"}));
}

// A log is there as it grows: written in place, kept when the writer goes
// without committing, and a folder is still refused.
TEST_F(AtomicFileTest, InPlaceWritesAreSeenAtOnceAndKept) {
    const fs::path path = dir_ / "perform.log";
    // Longer than what is written next, 21 bytes against 4, so a file not cut to nothing on
    // opening would show the old tail.
    Put(path, "an older, longer log\n");
    std::string error;
    {
        AtomicFileWriter log;
        ASSERT_TRUE(log.OpenInPlace(path.string(), error)) << error;
        ASSERT_TRUE(log.Write(kNew, error)) << error;
        // Read while the writer is still open: Write must not hold the bytes back in a buffer
        // until the end.
        EXPECT_EQ(Slurp(path), "new\n");
        EXPECT_FALSE(log.CanRewrite());
    }
    // The writer went without Commit and the new text stays, the opposite of what an abandoned
    // write does after Open.
    EXPECT_EQ(Slurp(path), "new\n");
    EXPECT_EQ(Names(dir_), std::set<std::string>{"perform.log"});
    AtomicFileWriter folder;
    EXPECT_FALSE(folder.OpenInPlace(dir_.string(), error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

// Reading never waits on a FIFO or a device: they are refused at once.
TEST_F(AtomicFileTest, OnlyRegularFilesAreRead) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(ReadWholeFile(fifo.string(), 100, bytes, error));  // no writer: open would block
    EXPECT_NE(error.find("FIFO"), std::string::npos) << error;
    // /dev/zero never ends, so reading it whole would not finish; it has to be refused at opening.
    EXPECT_EQ(OpenRegularFile("/dev/zero", error), nullptr);
    EXPECT_NE(error.find("device"), std::string::npos) << error;
    EXPECT_EQ(OpenRegularFile(dir_.string(), error), nullptr);
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    Put(dir_ / "song", "abc");
    // The caller owns the returned stream and closes it.
    std::FILE* file = OpenRegularFile((dir_ / "song").string(), error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_EQ(std::fgetc(file), 'a');  // blocking again, as a plain file reads
    std::fclose(file);
}

}  // namespace
}  // namespace sonvale
