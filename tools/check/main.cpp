// varnholde_check [ROOT]                 checks the data below ROOT (default:
//                                        the working directory); one line
//                                        per problem, exit 1 when there is one
// varnholde_check --doc FILE             writes the data reference to FILE
// varnholde_check --doc-check FILE       exit 1 unless FILE is the reference
//                                        as the game's description writes it
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"

namespace {

int usage() {
    fprintf(stderr, "usage: varnholde_check [ROOT] | --doc FILE | --doc-check FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--doc") == 0) {
        std::string want = vh::dataReference();
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream have;
        have << in.rdbuf();
        // Written only when it changes, so a build that finds it current
        // touches nothing.
        if (in && have.str() == want) return 0;
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << want;
        return out ? 0 : 1;
    }
    if (argc == 3 && strcmp(argv[1], "--doc-check") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream have;
        have << in.rdbuf();
        if (in && have.str() == vh::dataReference()) return 0;
        fprintf(stderr,
                "%s is not what the data description writes; run: cmake --build <build dir> --target datadoc\n",
                argv[2]);
        return 1;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) return usage();
    std::vector<vh::Problem> problems = vh::checkData(argc == 2 ? argv[1] : ".");
    for (const vh::Problem& p : problems) printf("%s\n", vh::problemText(p).c_str());
    if (problems.empty()) printf("varnholde_check: the data has no problem\n");
    return problems.empty() ? 0 : 1;
}
