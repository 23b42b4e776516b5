// Reads past the end of a heap block: AddressSanitizer must report it.
#include <cstdio>

int main(int argc, char**) {
    int* values = new int[4]{1, 2, 3, 4};
    const int past = values[argc + 3];
    delete[] values;
    std::printf("%d\n", past);
    return 0;
}
