#include "src/lib/run.h"
#include "src/lib/thread_name.h"

// Arguments and environment are ignored: every setting is compiled in.
int main() {
    palvenor::name_this_thread("main");
    palvenor::run();
    return 0;
}
