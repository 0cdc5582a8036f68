#pragma once
#include <QString>

#include <functional>
#include <sys/types.h>

// Steps taken by a second local user: a child process of the test that has become the system
// user "nobody". Only root can become another user; tests skip without it.
namespace tivra::test {

class OtherUser
{
public:
    // Empty when a second user is at hand; else why not, for GTEST_SKIP.
    static QString unavailable();

    // Runs `step` as the other user in a child process and keeps the child (with what it
    // opened or locked) alive until release() or the end of this object. `step` runs after a
    // fork: only system calls (open, flock, mkfifo, symlink, ...) on paths prepared before.
    explicit OtherUser(const std::function<bool()> &step);
    ~OtherUser();
    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    // What `step` returned (false also when the child could not become the other user).
    bool succeeded() const { return succeeded_; }
    void release();

    // Makes a folder open to everyone, as a program folder others can write is; `sticky`: where
    // nobody removes or renames another's file, as in /tmp.
    static bool openToAll(const QString &folder, bool sticky = false);

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool succeeded_ = false;
};

} // namespace tivra::test
