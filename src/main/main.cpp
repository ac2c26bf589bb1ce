#include "main/app.h"

// Command-line arguments are ignored.
int main(int, char**) {
    vh::appStart();
    while (vh::appFrame()) {
    }
    vh::appShutdown();
    return 0;
}
