// SPDX-License-Identifier: MIT
#include "base/failure_report.h"
#include "src/lib/run.h"

// Arguments and environment are ignored: every setting is compiled in.
int main() {
    palvenor::name_thread_in_reports("main");
    palvenor::run();
    return 0;
}
