// artbuild <repo-root> [<out-root>]   build the assets from art/ into out-root
// artbuild --check <repo-root>        exit 1 naming every committed asset that
//                                     differs from what its sources build
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "artbuild.h"

// Builds every asset from the repo root with vh::artBuild, then either writes each one under the
// output root (the repo root unless a second path is given) or, with --check, compares each
// against the file already there. Argument counts are checked after skipping the flag: "artbuild
// --check repo" leaves one path, and two paths there means exit 2 with usage. Check mode reports
// every missing or differing file before exiting 1. Build mode creates parent directories,
// ignoring their errors, and stops at the first file it cannot write.
int main(int argc, char** argv) {
    bool check = argc >= 2 && strcmp(argv[1], "--check") == 0;
    int first = check ? 2 : 1;
    if (argc - first < 1 || argc - first > (check ? 1 : 2)) {
        fprintf(stderr, "usage: artbuild <repo-root> [<out-root>]\n       artbuild --check <repo-root>\n");
        return 2;
    }
    std::string root = argv[first];
    std::string outRoot = argc - first == 2 ? argv[first + 1] : root;
    std::vector<vh::ArtFile> files;
    std::string err;
    if (!vh::artBuild(root, files, err)) {
        fprintf(stderr, "artbuild: %s\n", err.c_str());
        return 1;
    }
    int status = 0;
    for (const vh::ArtFile& f : files) {
        std::string path = outRoot + "/" + f.path;
        if (check) {
            std::string committed;
            if (!vh::artReadFile(path, committed)) {
                fprintf(stderr, "artbuild: %s is missing\n", f.path.c_str());
                status = 1;
            } else if (committed != f.bytes) {
                fprintf(stderr, "artbuild: %s differs from what its sources build\n", f.path.c_str());
                status = 1;
            }
            continue;
        }
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
        if (!out) {
            fprintf(stderr, "artbuild: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (check && status == 0) printf("artbuild: %zu files match their sources\n", files.size());
    return status;
}
