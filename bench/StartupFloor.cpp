// The start-up floor of a program: does nothing, but is linked to every shared library it names, so
// that loading and relocating them is all it costs.
int main() {
    return 0;
}
