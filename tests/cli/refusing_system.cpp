// Runs a program with some system calls refused, as a container's filter
// refuses them:
//   refusing_system unshare PROGRAM ARGS...  unshare fails (EPERM)
//   refusing_system copies PROGRAM ARGS...   pidfd_getfd fails (EMFILE) for
//                                            every descriptor but the process
//                                            handle itself, as in a full table
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned argumentAt(int index) {
    return static_cast<unsigned>(offsetof(seccomp_data, args) + index * sizeof(seccomp_data::args[0]));
}

sock_filter statement(unsigned short code, unsigned value) { return BPF_STMT(code, value); }
sock_filter jump(unsigned short code, unsigned value, unsigned char ifTrue, unsigned char ifFalse) {
    return BPF_JUMP(code, value, ifTrue, ifFalse);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: refusing_system (unshare | copies) PROGRAM ARGS...\n", stderr);
        return 2;
    }
    std::vector<sock_filter> filter{statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    if (std::strcmp(argv[1], "unshare") == 0) {
        filter.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_unshare, 0, 1));
        filter.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
    } else if (std::strcmp(argv[1], "copies") == 0) {
        // pidfd_getfd(handle, descriptor, 0): allowed only when descriptor
        // is the handle (the check that copying works at all).
        filter.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_getfd, 0, 5));
        filter.push_back(statement(BPF_LD | BPF_W | BPF_ABS, argumentAt(0)));
        filter.push_back(statement(BPF_MISC | BPF_TAX, 0));
        filter.push_back(statement(BPF_LD | BPF_W | BPF_ABS, argumentAt(1)));
        filter.push_back(jump(BPF_JMP | BPF_JEQ | BPF_X, 0, 1, 0));
        filter.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EMFILE));
    } else {
        std::fprintf(stderr, "refusing_system: no such refusal: %s\n", argv[1]);
        return 2;
    }
    filter.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::perror("refusing_system: seccomp");
        return 2;
    }
    execv(argv[2], argv + 2);
    std::perror("refusing_system: exec");
    return 127;
}
