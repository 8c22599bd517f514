// Writes the shell completion of `merrivan` from its command table: merrivan-completions DIR
// writes DIR/merrivan (bash) and DIR/_merrivan (zsh).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "merrivan/cli/completion.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: merrivan-completions DIR\n", stderr);
        return 2;
    }
    std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (auto [name, shell] : {std::pair{"merrivan", merrivan::cli::Shell::kBash},
                               std::pair{"_merrivan", merrivan::cli::Shell::kZsh}}) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out << merrivan::cli::completionScript(shell);
        out.close();
        if (!out) {
            std::fprintf(stderr, "merrivan-completions: %s could not be written\n",
                         (dir / name).c_str());
            return 1;
        }
    }
    return 0;
}
