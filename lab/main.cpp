// zorbelin-lab: Zorbelin's models without their windows.
#include "Commands.h"
#include "SafeFile.h"
#include "Say.h"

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
        std::fprintf(stderr, "zorbelin-lab: %s\n",
                     zorbelin::lab::CannotWrite(zorbelin::lab::Say("standardní výstup"),
                                                std::strerror(errno))
                         .c_str());
        return 1;
    }
    return status;
}
