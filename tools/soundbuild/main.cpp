// soundbuild <repo-root> [<out-root>]          render the sounds and music
//                                              from sound/ into out-root
//                                              (default repo-root)
// soundbuild --check <repo-root> [<out-root>]  exit 1 naming every file under
//                                              out-root that differs from
//                                              what its sources render
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "soundbuild.h"

// The sources are always rendered in memory first, so a read or parse error ends the run with
// status 1 before any file is touched.
int main(int argc, char** argv) {
    // --check is recognised only as the first argument.
    bool check = argc >= 2 && strcmp(argv[1], "--check") == 0;
    int first = check ? 2 : 1;
    // One or two paths must follow the optional flag; anything else exits with status 2.
    if (argc - first < 1 || argc - first > 2) {
        fprintf(stderr, "usage: soundbuild [--check] <repo-root> [<out-root>]\n");
        return 2;
    }
    std::string root = argv[first];
    std::string outRoot = argc - first == 2 ? argv[first + 1] : root;
    std::vector<vh::SoundFile> files;
    std::string err;
    if (!vh::soundBuild(root, files, err)) {
        fprintf(stderr, "soundbuild: %s\n", err.c_str());
        return 1;
    }
    if (check) {
        // Check mode writes nothing; it exits 1 if any file is missing or differs.
        std::vector<std::string> problems = vh::soundDiffer(files, outRoot);
        for (const std::string& p : problems) fprintf(stderr, "soundbuild: %s\n", p.c_str());
        if (problems.empty()) printf("soundbuild: %zu files match their sources\n", files.size());
        return problems.empty() ? 0 : 1;
    }
    for (const vh::SoundFile& f : files) {
        std::string path = outRoot + "/" + f.path;
        std::error_code ec;
        // Errors from making directories are ignored here; they show up as a failed write below.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
        // The first failed write stops the run; files written before it stay on disk.
        if (!out) {
            fprintf(stderr, "soundbuild: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    printf("soundbuild: wrote %zu files\n", files.size());
    return 0;
}
