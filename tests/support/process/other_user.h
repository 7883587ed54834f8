// Running as another user, which only root may do: tests that need it skip with the
// reason when the runner is not root, or when root may not become that user here (a
// container whose user namespace maps no such id).
#pragma once

#include <sys/types.h>

#include <string>

namespace vorn::test {

// Why this process cannot start a child as uid and gid, or empty when it can: tried in a
// child, as the switch itself would be.
std::string WhyNotAsUser(uid_t uid, gid_t gid);

// Drops every group and takes gid and uid, in a child before it runs anything; whether
// both were taken.
bool BecomeUser(uid_t uid, gid_t gid);

}
