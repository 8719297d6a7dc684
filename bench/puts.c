/* The start-up anchor: a dynamically linked C program that calls puts. */
#include <stdio.h>

int main(void) {
    return puts("hello") < 0;
}
