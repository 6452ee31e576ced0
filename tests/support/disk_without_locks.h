#pragma once

namespace kib::test {

/// While it lives, the disk keeps no locks, as some network shares and FUSE disks: every flock of this test
/// program, of a file or a folder, is refused with `error` (such as ENOLCK or EOPNOTSUPP).
class DiskWithoutLocks {
public:
    explicit DiskWithoutLocks(int error);
    ~DiskWithoutLocks();
    DiskWithoutLocks(const DiskWithoutLocks&) = delete;
    DiskWithoutLocks& operator=(const DiskWithoutLocks&) = delete;
};

} // namespace kib::test
