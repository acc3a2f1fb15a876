// Linked with every object of one floor and only the floors below it
// (korvex_check_floors): the link fails when the floor calls one above it.
int main() { return 0; }
