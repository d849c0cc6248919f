#include "src/lib/run.h"

#include <pthread.h>

// Arguments and environment are ignored: every setting is compiled in.
int main() {
    pthread_setname_np(pthread_self(), "main");
    palvenor::run();
    return 0;
}
