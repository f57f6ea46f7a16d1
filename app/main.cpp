// Temporary entry point until the program's command line exists.
#include <cstdio>

int main() {
    std::puts("Slingslice: the game is not assembled yet; run the test suite instead.");
    return 0;
}
