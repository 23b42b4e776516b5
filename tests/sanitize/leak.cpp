// Loses a heap block: LeakSanitizer must report it at exit.
#include <cstdio>
#include <cstdlib>

void* volatile kept = nullptr;

int main() {
    kept = std::malloc(64);
    kept = nullptr;
    std::puts("lost 64 bytes");
    return 0;
}
