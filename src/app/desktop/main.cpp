#include "app/desktop/front_end.h"

// The binary counts its heap allocations for --count-allocations: a relaxed increment a call.
#include "platform/core/detail/counting_new.h"

int main(int argc, char** argv) { return lr::runFrontEnd(argc, argv); }
