/*
 * Hands the process arguments to the platform's run and returns its exit status.
 */
#include "platform/linux/run.hpp"

int main(int argc, char** argv) { return vantrel::run(argc, argv); }
