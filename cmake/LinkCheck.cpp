// Linked with the whole of one layer's library and only the layers below it:
// that this program links at all is the check (an upward call would be an
// undefined reference). It is never run.
int main() { return 0; }
