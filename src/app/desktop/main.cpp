#include "app/desktop/front_end.h"

int main(int argc, char** argv) { return lr::runFrontEnd(argc, argv); }
