// Started by the process tests: writes its arguments, each followed by a NUL
// byte, to "argv.txt" in its working folder (through a rename, so the file
// appears complete).

#include <cstdio>

int main(int argc, char** argv) {
    std::FILE* out = std::fopen("argv.tmp", "wb");
    if (out == nullptr) return 1;
    for (int index = 1; index < argc; ++index) {
        std::fputs(argv[index], out);
        std::fputc('\0', out);
    }
    if (std::fclose(out) != 0) return 1;
    return std::rename("argv.tmp", "argv.txt") == 0 ? 0 : 1;
}
