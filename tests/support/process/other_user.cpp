/*
 * Switches a process to another user, and tries the switch in a forked child so that the caller
 * keeps its own identity.
 */
#include "tests/support/process/other_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn::test {

bool BecomeUser(uid_t uid, gid_t gid)
{
    // The user comes last: once root is given up, the groups can no longer be changed.
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

std::string WhyNotAsUser(uid_t uid, gid_t gid)
{
    if (geteuid() != 0)
        return "only root can run as another user";
    pid_t child = fork();
    if (child == 0)
        _exit(BecomeUser(uid, gid) ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return "no child to try another user in";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "root may not become uid " + std::to_string(uid) + " here";
    return "";
}

}
