/*
 * Runs a caller's step as the user "nobody" in a forked child and keeps that child alive, using
 * two pipes. The child reports through `ready` whether it dropped privileges and the step
 * succeeded. Then it blocks reading `hold` until the parent closes the write end in release(),
 * which also reaps it.
 */
#include "other_user.h"

#include <QFile>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tivra::test {

namespace {

const passwd *nobody() { return ::getpwnam("nobody"); }

} // namespace

QString OtherUser::unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can act as a second local user here (run as root to see these faults)");
    if (!nobody())
        return QStringLiteral("this machine has no user \"nobody\" to act as a second local user");
    return {};
}

OtherUser::OtherUser(const std::function<bool()> &step)
{
    const passwd *other = nobody();
    if (!other || ::geteuid() != 0)
        return;
    const uid_t uid = other->pw_uid;
    const gid_t gid = other->pw_gid;
    int ready[2], hold[2];
    if (::pipe(ready) != 0)
        return;
    if (::pipe(hold) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        // Groups, then group, then user: setgid must come before setuid, which gives up the right
        // to change the group. The step runs only if all three calls succeed.
        const char ok = ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && step() ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        char none;
        // read returns 0 once the parent's write end closes, whether by release() or by the
        // parent's exit.
        while (::read(hold[0], &none, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    if (child_ < 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        return;
    }
    release_ = hold[1];
    char ok = 0;
    ssize_t got;
    do
        got = ::read(ready[0], &ok, 1);
    while (got < 0 && errno == EINTR);
    // A child that dies before writing gives 0 bytes, which counts as a failure.
    succeeded_ = got == 1 && ok == 1;
    ::close(ready[0]);
}

OtherUser::~OtherUser() { release(); }

void OtherUser::release()
{
    if (release_ >= 0) {
        ::close(release_);
        release_ = -1;
    }
    if (child_ > 0) {
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
    }
}

bool OtherUser::openToAll(const QString &folder, bool sticky)
{
    return ::chmod(QFile::encodeName(folder).constData(), sticky ? 01777 : 0777) == 0;
}

} // namespace tivra::test
