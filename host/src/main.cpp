#include "app/startup.hpp"

int main(int argc, char** argv) { return vexa::host::app::run(argc, argv); }
