// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <functional>
#include <vector>

// Root may write into any folder, which hides what these cases are about: while a guard lives, the
// test has the rights of an ordinary user. Run as an ordinary user, the guard changes nothing.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (::geteuid() != 0)
            return;
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            qFatal("no user \"nobody\" to run the test as");
        m_groups.resize(size_t(::getgroups(0, nullptr)));
        if (::getgroups(int(m_groups.size()), m_groups.data()) < 0 || ::setgroups(0, nullptr) != 0 ||
            ::setegid(nobody->pw_gid) != 0 || ::seteuid(nobody->pw_uid) != 0)
            qFatal("cannot take the rights of an ordinary user");
        m_dropped = true;
    }
    ~AsOrdinaryUser()
    {
        if (m_dropped &&
            (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(m_groups.size(), m_groups.data()) != 0))
            qFatal("cannot take the rights of root back");
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // Runs `change` with root's rights again, for what only root may do (give a file to another user).
    static bool asRoot(const std::function<bool()>& change)
    {
        const uid_t self = ::geteuid();
        const gid_t group = ::getegid();
        if (self != 0 && ::seteuid(0) != 0)
            return false;
        const bool done = change();
        if (self != 0 && (::setegid(group) != 0 || ::seteuid(self) != 0))
            qFatal("cannot give root's rights back");
        return done;
    }

private:
    std::vector<gid_t> m_groups;
    bool m_dropped = false;
};
