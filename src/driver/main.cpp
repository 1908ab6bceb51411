// Entry point of the interpreter (to be written).
int main() { return 0; }
