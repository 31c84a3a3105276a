/*
 * Program entry point: passes the arguments on and returns Main's exit code.
 */
#include "app/host.h"

int main(int argc, char** argv) { return pl::app::Main(argc, argv); }
