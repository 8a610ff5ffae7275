// Entry point; the modes arrive with the start-up work.
#include <cstdio>

int main() {
    std::fprintf(stderr, "zendrikss: not built yet\n");
    return 1;
}
