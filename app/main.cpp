/*
 * Starts the program from Brenlo's start-up record.
 */
#include "brenlo_startup.h"
#include "startup.h"

int main() {
    Start(BrenloStartup());
}
