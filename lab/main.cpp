// zorbelin-lab: Zorbelin's models without their windows.
#include "Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const int status = zorbelin::lab::RunLab(args, stdout, stderr);
    // Data already flushed can still fail on close (a full disk over NFS).
    if (std::fclose(stdout) != 0 && status == 0) {
        std::fprintf(stderr, "zorbelin-lab: cannot write standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return status;
}
