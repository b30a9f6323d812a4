#include "platform/linux/run.hpp"

int main() { return vantrel::run(); }
